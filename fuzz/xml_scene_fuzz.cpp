// XML scene files through the engine's scene decoder, with plug-in loading
// switched off so no scene can run code. The input is either a whole file or
// edits over a scene that uses every section and entity class. Assets named
// by the scene are never opened: textures are records of their names and
// every mesh is one small good mesh, so models and collision shapes are built
// from real geometry.
#include "engine/asset/md2_mesh.h"
#include "engine/asset/md2_model.h"
#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "engine/scene/engine_teardown.h"
#include "engine/scene/xml_scene_decoder.h"
#include "engine/script/plugin_loader.h"
#include "fuzz/engine_fuzz_support.h"

#include <cstdint>
#include <string>

namespace {

// Records of the names only: a scene may name any file, "/dev/stdin" too.
class NamedTextures : public Korrin::G_ABaseTextureDecoder {
public:
    // One class serves both texture slots of the decoder: `png` true makes G_Png records, false
    // G_Tga ones.
    explicit NamedTextures(bool png) : mPng(png) {}
    // Filling an existing texture is refused outright, so neither overload reads any pixels.
    bool decodeTexture(Korrin::G_ABaseTexture*, int) override { return false; }
    // The constructors take the file before the package, the reverse of this method's parameter
    // order; swapping them would still compile, as both are C strings.
    Korrin::G_ABaseTexture* decodeTexture(const char* package, const char* file, int mode) override {
        if (mPng) return new Korrin::G_Png(file, package, mode);
        return new Korrin::G_Tga(file, package, mode);
    }

private:
    bool mPng;
};

// Stands in for the mesh files: whatever name a scene gives, the same bytes are decoded, and the
// name is only passed along with them. The package and the mode are ignored.
class FixedMeshes : public Korrin::G_ABaseMeshDecoder {
public:
    Korrin::G_ABaseMesh* decodeMesh(const char*, const char* file, int) override {
        return Korrin::Md2_Decoder::getInstance()->decodeMeshFromBytes(mMesh.data(), mMesh.size(), file);
    }

private:
    // Built once with the object and const, so every mesh of every input is decoded from identical
    // bytes.
    const EngineFuzz::Bytes mMesh = EngineFuzz::goodMd2();
};

// The sections refer to each other by id, so an edit to a single digit can leave a reference
// dangling or point it elsewhere. For example, the constructor with id 13 uses model 102, which
// uses mesh 1 and texture 2 (blue.png); its cobjId 301 is a collision object built from model 102
// again, and the constructor with id 30 lists 13 as enlightened. Keep the ids consistent when
// adding an entity.
const char* const kScene = R"(<?xml version="1.0"?>
<farm>
  <worldTree height="0.5"/>
  <textures>
    <texture id="1" textureFile="red.tga" texMode="1" packageFile="a.vxt"/>
    <texture id="2" textureFile="blue.png" texMode="2"/>
  </textures>
  <meshes>
    <mesh id="1" meshFile="quad.md2" meshMode="0" packageFile="a.vxt"/>
  </meshes>
  <models>
    <model id="101" meshId="1"><texIds><texId id="1"/></texIds></model>
    <model id="102" meshId="1"><texIds><texId id="2"/></texIds></model>
  </models>
  <collisionObjects>
    <colObj id="201" modelId="101" collisionType="1001"/>
    <colObj id="301" modelId="102" collisionType="1000"/>
  </collisionObjects>
  <entities>
    <entity entityType="65">
      <constructor id="1" scriptId="0" cameraType="2001" speedUpDown="10" speedLeftRight="10" speedRoll="10">
        <eyePos x="0" y="50" z="100"/><lookAt x="0" y="0" z="0"/><eyeUp x="0" y="1" z="0"/>
      </constructor>
    </entity>
    <entity entityType="11">
      <constructor id="11" modelId="101" renderFlag="1" animate="true" scriptId="500" frustumId="201"
                   pickableId="201" movable="false" pickable="true" renderPrio="0">
        <position x="-40" y="0" z="0"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>
        <animate startFrame="0" endFrame="1" framePerSec="2"/>
      </constructor>
    </entity>
    <entity entityType="15">
      <constructor id="13" modelId="102" renderFlag="1" animate="false" physicsFlag="1" cobjId="301"
                   scriptId="500" frustumId="-1" pickableId="0" movable="false" pickable="true" renderPrio="0">
        <position x="40" y="0" z="0"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>
        <cobjScaler x="1" y="1" z="1"/>
        <animate startFrame="0" endFrame="1" framePerSec="2"/>
        <texAnimate startIndex="0" endIndex="0" texPerSec="1" animating="false"/>
        <shadow sX="1" sY="1" sZ="1"/>
      </constructor>
    </entity>
    <entity entityType="34">
      <constructor id="30" lightId="0" setLighting="true" renderFlag="1" pickable="false" pickableId="0"
                   movable="false" frustumId="-1" attenuate="false">
        <position x="0" y="0" z="1"/><ambient x="0" y="0" z="0"/><diffuse x="1" y="1" z="1"/>
        <specular x="0" y="0" z="0"/>
        <atten attenuation="1" linearAttenuation="0" quadraticAttenuation="0"/>
        <enlighten><enlightened id="13"/></enlighten>
      </constructor>
    </entity>
    <entity entityType="5">
      <constructor id="41" physicsFlag="1" cobjId="301" scriptId="500" pickable="false" pickableId="0"
                   movable="true" frustumId="-2">
        <position x="0" y="0" z="-60"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>
        <cobjScaler x="1" y="1" z="1"/>
      </constructor>
    </entity>
    <entity entityType="1"><constructor id="51" scriptId="500"/></entity>
  </entities>
  <scripts>
    <script id="500" priority="1" type="2" lib="/nonexistent/behaviour.so"/>
  </scripts>
</farm>
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    // Must come before the first input: a scene's script entry names a library path, and the input
    // can change that path at will.
    Korrin::setScriptPluginsEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The path and the helper decoders are made once and kept for the whole process. The scene
    // decoder is handed their addresses and is deleted after each input, so they outlive every one
    // of them.
    static const std::string path = EngineFuzz::scratchPath("scene.xml");
    static Korrin::Md2Tga_Decoder tgaModels;
    static Korrin::Md2Png_Decoder pngModels;
    static FixedMeshes meshes;
    static NamedTextures tgaTextures(false), pngTextures(true);
    if (size == 0) return 0;

    bool written;
    // The lowest bit of the first byte picks the mode: 3 takes the remaining bytes as the whole
    // file, 2 uses them as edits. A lone odd byte therefore gives an empty file.
    if (data[0] & 1) {
        written = EngineFuzz::writeFile(path, data + 1, size - 1);
    } else {
        const std::string scene(kScene);
        // The edits go onto a fresh copy of the scene, so none carry over to the next input.
        const EngineFuzz::Bytes edited =
            EngineFuzz::overlay(EngineFuzz::Bytes(scene.begin(), scene.end()), data + 1, size - 1);
        written = EngineFuzz::writeFile(path, edited.data(), edited.size());
    }
    // All inputs share one path, so going on after a failed write could decode what an earlier
    // input left there.
    if (!written) return 0;

    Korrin::G_StdSceneDecoder* decoder =
        Korrin::G_StdSceneDecoder::getInstance(&tgaModels, &pngModels, &meshes, &tgaTextures, &pngTextures);
    if (!decoder) return 0;
    // Decoding runs whatever the load made of the file, so malformed and empty scenes reach
    // decodeRun too.
    decoder->loadFile(path.c_str());
    decoder->decodeRun();
    // A fresh engine per input: every pool and manager is freed again.
    delete decoder;
    // Runs once the decoder is gone. State left behind would make a result depend on earlier
    // inputs, and a crash could not be repeated from its own input alone.
    Korrin::tearDownEngine();
    return 0;
}
