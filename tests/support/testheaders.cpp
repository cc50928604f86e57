// Compiles the test programs' precompiled header (testheaders.h); the
// library itself holds nothing that a program links.
