/*
 * Wraps an OpenSSL digest context in a Sha256 object. The constructor starts the context for
 * SHA-256, and Update feeds it pieces in order. FinishHex reads the digest and starts the context
 * again, so one object can fingerprint file after file.
 */
#include "common/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "common/HexText.h"
namespace korvane {

struct Sha256::Context {
    // Frees the context through OpenSSL when Context is destroyed, including when the constructor
    // throws after making it.
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> Digest{EVP_MD_CTX_new()};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    // SHA-256 is in every OpenSSL provider set; only an allocation can fail here.
    if (!context_->Digest || EVP_DigestInit_ex(context_->Digest.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest could not be created");
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    EVP_DigestUpdate(context_->Digest.get(), bytes.data(), bytes.size());
}

std::string Sha256::FinishHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->Digest.get(), digest.data(), &length);
    EVP_DigestInit_ex(context_->Digest.get(), EVP_sha256(), nullptr);
    return HexText(std::span(digest.data(), length), HexCase::Lower);
}

}  // namespace korvane
