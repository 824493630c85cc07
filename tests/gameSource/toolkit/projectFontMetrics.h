#ifndef TANDREL_TESTS_GAMESOURCE_TOOLKIT_PROJECTFONTMETRICS_H
#define TANDREL_TESTS_GAMESOURCE_TOOLKIT_PROJECTFONTMETRICS_H

// The metrics of the project's main font (data/graphics/font_32_64.tga, spacing 6, space 16,
// scale 16) read without GL, as the main font measures them: layout can be tested without a
// window.

#include <memory>
#include <string>

#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "tests/support/TempDir.h"

inline std::unique_ptr<FontMetrics> projectFontMetrics(int inCharSpacing = 6,
                                                       int inSpaceWidth = 16) {
    std::unique_ptr<FontMetrics> metrics(
        new FontMetrics(inCharSpacing, inSpaceWidth, false, 16));
    std::string path = sourcePath("data/graphics/font_32_64.tga");
    File file(NULL, path.c_str());
    Image *sheet = readTGAFile(&file);
    if (sheet == NULL) {
        return metrics;
    }
    int width = sheet->getWidth(), height = sheet->getHeight();
    unsigned char *rgba = RGBAImage::getRGBABytes(sheet);
    delete sheet;
    unsigned char *alpha = new unsigned char[(size_t)width * height];
    for (size_t p = 0; p < (size_t)width * height; p++) {
        alpha[p] = rgba[p * 4];
    }
    metrics->analyseSheet(alpha, width, height, 0);
    delete [] alpha;
    delete [] rgba;
    return metrics;
}

#endif
