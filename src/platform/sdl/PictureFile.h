#pragma once
// Picture files read straight into a texture of the window's software renderer: a PNG is
// decoded row by row into the texture's own pixels, so reading a backdrop several screens wide
// holds its pixels once, not once decoded and again as the texture; a picture with more than
// a given number of pixels is reduced as it is read (each pixel the average of those it covers).
#include <SDL.h>

#include <cstddef>
#include <string>

namespace eng::sdl {

struct PictureFile {
    SDL_Texture* texture = nullptr;  // ARGB8888, blended; null when the file was not read here
    int width = 0, height = 0;       // the texture's size (the file's own, or reduced)
    int fileWidth = 0, fileHeight = 0;
    bool opaque = false;  // every pixel fully opaque
};

// Reads a PNG file into a texture of at most `maxPixels` pixels, or of exactly `width` ×
// `height` when both are given, within that and no larger than the file. No texture when the
// file is not a PNG this reader takes (interlaced, another format) or cannot be read: the caller
// reads it another way.
PictureFile readPng(SDL_Renderer* renderer, const std::string& file, size_t maxPixels, int width = 0, int height = 0);

}  // namespace eng::sdl
