// engine/asset/tga_texture.h
// TGA textures: G_Tga (texture type 1) and its decoder, which reads
// uncompressed and run-length true-colour and grey images (24 and 32 bits)
// from a resource pack or a file of their own. Pixels keep the file's row
// order (bottom row first for the format's default origin) and are turned
// from BGR(A) to RGB(A).
// The decoder is a stateless singleton, made on first use without a lock;
// it may be called from any thread, the textures' GL work from the GL thread.
#pragma once

#include "engine/asset/asset.h"

#include <cstdio>

namespace Korrin {

class G_Tga : public G_ABaseTexture {
public:
    G_Tga();
    // (file name, pack path, mode): nothing is read until generation.
    G_Tga(const char* fileName, const char* packageFilePath, int mode);
    G_Tga(const G_Tga& other);
    ~G_Tga() override;

    void generateTexture() override;
};

class G_Tga_Decoder : public G_ABaseTextureDecoder {
public:
    static G_Tga_Decoder* getInstance();
    // Clears the singleton, so the next getInstance() makes a new decoder.
    ~G_Tga_Decoder() override;

    // (pack path or null, file name, mode): a new G_Tga or null.
    G_ABaseTexture* decodeTexture(const char* packageFilePath, const char* fileName, int mode) override;
    // Reloads the pixels of `texture` from the pack and file it records.
    bool decodeTexture(G_ABaseTexture* texture, int mode) override;

    G_Tga* decodeTextureFromPackageFile(const char* packageFilePath, const char* fileName, int mode);
    G_Tga* decodeTextureFromDirectFile(const char* path, int mode);
    bool decodeTextureFromPackageFile(G_ABaseTexture* texture, int mode);
    bool decodeTextureFromDirectFile(G_ABaseTexture* texture, int mode);

    // BGR(A) to RGB(A) over width x height pixels of a GL_RGB or GL_RGBA texture.
    void SwapRedBlue(G_Tga* texture);

    // Reads one image from the current position of `file` into the image
    // fields of `texture` (its old pixels are freed first); the file stays
    // open. False when the header is refused or cut short (ID field
    // included). Pixel bytes missing at the end of the file read as 0 in
    // uncompressed images and as 255 in run-length ones.
    static bool decodeImage(std::FILE* file, G_ABaseTexture* texture);

private:
    G_Tga_Decoder() = default;
    static G_Tga_Decoder* sInstance;
};

}  // namespace Korrin
