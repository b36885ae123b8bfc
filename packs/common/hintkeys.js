.pragma library

// The hint key of a key-assignment category, made from its name: the families number their
// categories each in their own way, while a name means the same everywhere.
function categoryKey(name) {
    return "KeyCategory" + String(name).replace(/[^A-Za-z0-9]/g, "")
}
