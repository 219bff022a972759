#pragma once

namespace korvane {

// Starts OpenSSL for the digests alone, once, before the first one: without reading the system's
// OpenSSL configuration, which chooses providers and policies for encrypted connections that a
// digest never makes, and whose reading keeps about half a megabyte more of the library in memory.
// MD5 and SHA-256 are in the default provider, which is loaded either way.
void StartDigestLibrary();

}  // namespace korvane
