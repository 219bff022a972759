#pragma once

namespace korvane {

// The product's pages on the web, kept here and nowhere else.
struct ProductPages {
    static constexpr const char* Home = "https://korvane.example.org/";
    static constexpr const char* Twitter = "https://korvane.example.org/twitter";
    static constexpr const char* Instagram = "https://korvane.example.org/instagram";
    static constexpr const char* Facebook = "https://korvane.example.org/facebook";
};

}  // namespace korvane
