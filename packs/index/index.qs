// The program's own version, compared with the one on the update host.
var version = "0.1.0";
