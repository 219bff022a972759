#pragma once

namespace korvane {

// Starts OpenSSL for a program whose only use of it is digests: without reading the system's
// OpenSSL configuration, which chooses providers and policies for encrypted connections that a
// digest never makes, and whose reading keeps about half a megabyte more of the library in memory.
// MD5 and SHA-256 are in the default provider, which is loaded either way. OpenSSL reads its
// configuration once per process, so a program that also makes encrypted connections (the mailer,
// through libcurl) must never call this: its connections would go without the system's policy.
void StartDigestLibrary();

}  // namespace korvane
