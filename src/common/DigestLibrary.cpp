#include "common/DigestLibrary.h"

#include <openssl/crypto.h>

namespace korvane {

void StartDigestLibrary() {
    // OpenSSL runs its start once whatever the number of calls and threads.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
}

}  // namespace korvane
