import ".."

// The Quaril Lite window's page: the Tolm design's, with what the Lite does otherwise. Each
// edition's page file makes it in the edition's colour.
TolmMain {
    defaultName: "QUARIL Lite"
    defaultProfileCount: 6
    editionMarked: true
    twoLayers: true
    liteLighting: true
    lightingLoadsShown: true
    fnSwap: true
}
