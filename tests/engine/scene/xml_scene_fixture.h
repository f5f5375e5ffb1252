// tests/engine/scene/xml_scene_fixture.h
// What the XML scene decoder tests share: asset decoders that note their
// calls and build counted stand-ins, a model with fixed bounding shapes, the
// log lines a run writes for the sections a file lacks, and a fixture that
// writes a scene file, loads and decodes it and hands back the output.
// Single-threaded test use.
#pragma once

#include "engine/asset/asset.h"
#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/scene/xml_scene_decoder.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace XmlSceneTest {

// One log entry exactly as the engine writes it.
inline std::string logLine(const std::string& tag, const std::string& message) {
    return tag + ": " + message + "\n\n";
}

// Occurrences of `needle` in `text`.
inline int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// A model whose shapes are fixed numbers: a sphere at (1, 2, 3) of radius 4,
// and boxes, walls and planes from the counting sequence 0, 1, 2, ...
class StubModel : public TestSupport::NullModel {
public:
    static inline int live = 0;
    int meshId = -1;
    std::list<int> textureIds;

    StubModel() { ++live; }
    ~StubModel() override { --live; }
    int getFrameLimitMax() const override { return 1; }
    void getOBBbox(float* out) const override { sequence(out, 15); }
    void getSphere(float* out) const override {
        out[0] = 1.0f;
        out[1] = 2.0f;
        out[2] = 3.0f;
        out[3] = 4.0f;
    }
    void getPlaneHorizontal(float* out) const override { sequence(out, 12); }
    void getPlaneVertical(float* out) const override { sequence(out, 12); }
    void getOBBWall(float* out) const override { sequence(out, 15); }

private:
    static void sequence(float* out, int count) {
        for (int i = 0; i < count; ++i) out[i] = static_cast<float>(i);
    }
};

struct AssetCall {
    bool hasPackage = false;
    std::string package;
    std::string file;
    int mode = 0;
};

// A TGA texture that counts the live ones.
class CountedTga : public Korrin::G_Tga {
public:
    static inline int live = 0;
    CountedTga(const char* file, const char* package, int mode) : G_Tga(file, package, mode) { ++live; }
    ~CountedTga() override { --live; }
};

// Notes every decodeTexture call and answers with a new counted texture
// carrying the call's names, or null while `refuse` is set.
class RecordingTextureDecoder : public Korrin::G_ABaseTextureDecoder {
public:
    std::vector<AssetCall> calls;
    bool refuse = false;

    bool decodeTexture(Korrin::G_ABaseTexture*, int) override { return false; }
    Korrin::G_ABaseTexture* decodeTexture(const char* package, const char* file, int mode) override {
        calls.push_back({package != nullptr, package ? package : "", file ? file : "", mode});
        if (refuse) return nullptr;
        return new CountedTga(file, package, mode);
    }
};

class CountedMesh : public TestSupport::NullMesh {
public:
    static inline int live = 0;
    CountedMesh() { ++live; }
    ~CountedMesh() override { --live; }
    int modelGetFrameLimitMax() const override { return 1; }
};

class RecordingMeshDecoder : public Korrin::G_ABaseMeshDecoder {
public:
    std::vector<AssetCall> calls;
    bool refuse = false;

    Korrin::G_ABaseMesh* decodeMesh(const char* package, const char* file, int mode) override {
        calls.push_back({package != nullptr, package ? package : "", file ? file : "", mode});
        if (refuse) return nullptr;
        return new CountedMesh();
    }
};

// Notes (mesh id, texture ids) of every call and builds a StubModel that
// remembers them, or null for a texture id listed in `refused`.
class RecordingModelDecoder : public Korrin::G_ABaseModelDecoder {
public:
    struct Call {
        int meshId;
        std::list<int> textureIds;
    };
    std::vector<Call> calls;
    std::vector<int> refused;

    Korrin::G_ABaseModel* decode(int meshId, std::list<int> textureIds, Korrin::G_MeshPool*,
                                 Korrin::G_TexturePool*) override {
        calls.push_back({meshId, textureIds});
        for (int id : refused)
            if (!textureIds.empty() && textureIds.front() == id) return nullptr;
        auto* model = new StubModel();
        model->meshId = meshId;
        model->textureIds = textureIds;
        return model;
    }
};

// The decode steps in the order a run takes them: (tag, section).
inline const std::vector<std::pair<std::string, std::string>>& runSteps() {
    static const std::vector<std::pair<std::string, std::string>> steps = {
        {"decodeWorldTree", "worldTree"},  {"decodeTextures", "textures"},
        {"decodeMeshes", "meshes"},        {"decodeModels", "models"},
        {"decodeCobjs", "collisionObjects"}, {"decodeEntities", "entities"},
        {"decodeScripts", "scripts"}};
    return steps;
}

// The output of loadFile (success) and decodeRun for a file holding only
// the sections named in `written` (by section name, with the lines each
// writes); every other section logs that it is missing.
inline std::string runOutput(const std::string& fileName,
                             const std::map<std::string, std::string>& written) {
    std::string out = logLine("decode scene file succeed", fileName);
    for (const auto& step : runSteps()) {
        auto it = written.find(step.second);
        out += it != written.end() ? it->second : logLine(step.first, "<" + step.second + "> missing");
    }
    return out;
}

// The decoder built with recording asset decoders; each test gets a fresh
// decoder and an empty engine.
class XmlSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        decoder = Korrin::G_StdSceneDecoder::getInstance(&tgaModels, &pngModels, &meshes,
                                                         &firstTextures, &secondTextures);
        ASSERT_NE(decoder, nullptr);
        fileName = dir.file("scene.xml");
    }
    void TearDown() override {
        delete decoder;
        Korrin::tearDownEngine();
    }

    // Writes the file, loads and decodes it; returns everything logged.
    std::string decode(const std::string& xml) {
        dir.write("scene.xml", xml);
        ocean();  // a fresh engine logs its ocean's creation: not part of the decode
        TestSupport::CaptureStdout capture;
        decoder->loadFile(fileName.c_str());
        decoder->decodeRun();
        return capture.finish();
    }

    Korrin::G_DataOcean* ocean() { return Korrin::G_DataOcean::getInstance(); }
    Korrin::G_EntityPool* entities() { return ocean()->getEntityPool(); }
    Korrin::G_ModelPool* models() { return ocean()->getModelPool(); }
    Korrin::G_TexturePool* textures() { return ocean()->getTexturePool(); }
    Korrin::G_MeshPool* meshPool() { return ocean()->getMeshPool(); }
    Korrin::G_CollisionObjecPool* cObjs() { return ocean()->getCollisionObjecPool(); }
    Korrin::G_ScriptPool* scripts() { return ocean()->getScriptPool(); }

    TestSupport::TempDir dir;
    std::string fileName;
    RecordingModelDecoder tgaModels;
    RecordingModelDecoder pngModels;
    RecordingMeshDecoder meshes;
    RecordingTextureDecoder firstTextures;
    RecordingTextureDecoder secondTextures;
    Korrin::G_StdSceneDecoder* decoder = nullptr;
};

}  // namespace XmlSceneTest
