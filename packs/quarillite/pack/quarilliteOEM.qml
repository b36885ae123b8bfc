import "quarillite"

// The Vorpex KAV edition's page: the Lite's, in the edition's colour.
LitePage {
    accent: "#2060c0"
}
