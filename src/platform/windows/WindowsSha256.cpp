// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/DigestLibrary.h"
#include "common/HexText.h"
#include "common/Sha256.h"

namespace korvane {

struct Sha256::Context {
    BCRYPT_ALG_HANDLE Algorithm = nullptr;
    BCRYPT_HASH_HANDLE Hash = nullptr;
    ~Context() {
        if (Hash) ::BCryptDestroyHash(Hash);
        if (Algorithm) ::BCryptCloseAlgorithmProvider(Algorithm, 0);
    }
    void Start() {
        if (!BCRYPT_SUCCESS(::BCryptCreateHash(Algorithm, &Hash, nullptr, 0, nullptr, 0, 0)))
            throw std::runtime_error("SHA-256 digest could not be created");
    }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    // SHA-256 is one of the system's own providers; only a lack of resources makes this fail.
    if (!BCRYPT_SUCCESS(
            ::BCryptOpenAlgorithmProvider(&context_->Algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        throw std::runtime_error("SHA-256 digest could not be created");
    context_->Start();
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    // BCryptHashData takes at most a ULONG at once.
    while (!bytes.empty()) {
        const auto piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
        ::BCryptHashData(context_->Hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), piece, 0);
        bytes.remove_prefix(piece);
    }
}

std::string Sha256::FinishHex() {
    std::array<unsigned char, 32> digest{};
    ::BCryptFinishHash(context_->Hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    ::BCryptDestroyHash(context_->Hash);
    context_->Hash = nullptr;
    context_->Start();
    return HexText(digest, HexCase::Lower);
}

// The system's digests need no start of their own.
void StartDigestLibrary() {}

}  // namespace korvane
