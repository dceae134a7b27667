#pragma once
// A screenshot read back for a test, and its pixels at points of the 1080 x 1920 reference.
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

class ScreenshotPixels {
public:
    // False when the file cannot be read as an image.
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels, 3);
        if (!data) return false;
        rgb_.assign(data, data + static_cast<size_t>(width_) * height_ * 3);
        stbi_image_free(data);
        return true;
    }
    Rgb At(float x, float y) const {
        int px = static_cast<int>(x / 1080.0f * width_), py = static_cast<int>(y / 1920.0f * height_);
        const unsigned char* p = &rgb_[(static_cast<size_t>(py) * width_ + px) * 3];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> rgb_;
};
