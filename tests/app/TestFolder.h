#pragma once
// A fresh folder for each test of the game run as a program, in the temporary folder and named
// after the test (two tests never meet there), removed after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

struct TestFolder : ::testing::Test {
    std::filesystem::path dir;

    explicit TestFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }

private:
    std::string prefix_;
};
