#pragma once

#include <filesystem>
#include <vector>

namespace korvane::test {

// A sound player of the given kind (the Qt-free effects or the program's own player) whose output
// is replaced by the list of wave files it was asked to play.
template <class Player>
class RecordingSounds : public Player {
public:
    using Player::Player;
    std::vector<std::filesystem::path> Played;

protected:
    void Play(const std::filesystem::path& waveFile) override { Played.push_back(waveFile); }
};

}  // namespace korvane::test
