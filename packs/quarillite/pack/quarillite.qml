import "quarillite"

// The Quaril Lite's page.
LitePage {
    accent: "#d04020"
}
