// engine/asset/png_texture.h
// PNG textures: G_Png (texture type 2) and its decoder, which decodes PNG
// images with libpng from a resource pack or a file of their own. Pixels are
// 8 bits per sample, bottom row first; palettes become RGB, transparency
// chunks become alpha, 16-bit samples are stripped to 8.
// The decoder is a stateless singleton, made on first use without a lock;
// libpng structures live for one call only, so any thread may decode. The
// textures' GL work runs on the GL thread.
#pragma once

#include "engine/asset/asset.h"

#include <cstddef>
#include <cstdio>

struct png_struct_def;

namespace Korrin {

class G_Png : public G_ABaseTexture {
public:
    G_Png();
    // (file name, pack path, mode): nothing is read until generation.
    G_Png(const char* fileName, const char* packageFilePath, int mode);
    G_Png(const G_Png& other);
    ~G_Png() override;

    void generateTexture() override;
    // While the size is unknown (0), a texture in a pack reads it from the
    // image header first; 0 when that fails.
    int getWidth() override;
    int getHeight() override;
};

class G_Png_Decoder : public G_ABaseTextureDecoder {
public:
    static G_Png_Decoder* getInstance();
    // Clears the singleton, so the next getInstance() makes a new decoder.
    ~G_Png_Decoder() override;

    // (pack path or null, file name, mode): a new G_Png or null.
    G_ABaseTexture* decodeTexture(const char* packageFilePath, const char* fileName, int mode) override;
    // Reloads the pixels of `texture` from the pack and file it records.
    bool decodeTexture(G_ABaseTexture* texture, int mode) override;

    G_Png* decodeTextureFromPackageFile(const char* packageFilePath, const char* fileName, int mode);
    G_Png* decodeTextureFromDirectFile(const char* path, int mode);
    bool decodeTextureFromPackageFile(G_ABaseTexture* texture, int mode);
    bool decodeTextureFromDirectFile(G_ABaseTexture* texture, int mode);

    // The size of a texture that lives in a pack, from its image header.
    bool getTextureInfo(G_ABaseTexture* texture, int& width, int& height);
    bool getTextureInfoFromPackageFile(G_ABaseTexture* texture, int& width, int& height);

    // libpng read callback over the FILE* held as libpng's I/O pointer:
    // reads exactly `length` bytes or raises the libpng error "Read Error".
    static void user_read_data(png_struct_def* png, unsigned char* data, std::size_t length);

    // Decodes one image from the current position of `file` into the image
    // fields of `texture` (its old pixels are freed first; on failure it
    // keeps none); the file stays open. Logs and returns false on failure.
    static bool decodeImage(std::FILE* file, G_ABaseTexture* texture);
    // Reads only the image header at the current position of `file`.
    static bool readImageSize(std::FILE* file, int& width, int& height);

private:
    G_Png_Decoder() = default;
    static G_Png_Decoder* sInstance;
};

}  // namespace Korrin
