// The Tolm window's page.
TolmMain {
}
