// tests/support/view_fixtures.cpp
#include "tests/support/view_fixtures.h"

#include <GL/gl.h>

#include "engine/core/data_ocean.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/view.h"
#include "engine/gui/view_group.h"
#include "tests/support/capture_stdout.h"

namespace TestSupport {

RecordingListener::~RecordingListener() {
    if (mDeaths) ++*mDeaths;
}

void RecordingListener::note(const char* what, const Korrin::G_Event& e) {
    if (mJournal == nullptr) return;
    const int id = e.mSourceViewPtr ? e.mSourceViewPtr->getId() : 0;
    mJournal->push_back(mName + " " + what + " " + std::to_string(id));
}

SolidTexture::SolidTexture(int width, int height, uint32_t rgba, int* deaths)
    : mPixels(static_cast<size_t>(width) * height, rgba), mDeaths(deaths) {
    mWidth = width;
    mHeight = height;
    fill();
}

SolidTexture::SolidTexture(int width, int height, std::vector<uint32_t> pixels) : mPixels(std::move(pixels)) {
    mWidth = width;
    mHeight = height;
    mPixels.resize(static_cast<size_t>(width) * height, 0);
    fill();
}

SolidTexture::~SolidTexture() {
    if (mDeaths) ++*mDeaths;
}

void SolidTexture::fill() {
    initBufferSize(mWidth * mHeight * 4, 4);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) setPixel(x, y, mPixels[static_cast<size_t>(y) * mWidth + x]);
    mPixelType = GL_UNSIGNED_BYTE;
    mPixelFormat = GL_RGBA;
}

void SolidTexture::generateTexture() {
    if (m_texID != Korrin::kNoTexture) return;
    ++generations;
    if (mImageData == nullptr) {
        ++reloads;
        fill();
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    m_texID = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, mImageData);
    releaseImage();
}

// The data ocean keeps a pointer to the GUI entity pool, so the pool is
// reached through the ocean and dies only with it: deleting the pool alone
// would leave the ocean's release() and destructor on freed memory.
void GuiFixture::SetUp() {
    {
        CaptureStdout quiet;
        pool = Korrin::G_DataOcean::getInstance()->getGUIEntityPool();
    }
    events = Korrin::G_EventManager::getInstance();
    root = pool->getViewRoot();
}

void GuiFixture::TearDown() {
    delete events;
    {
        CaptureStdout quiet;
        delete Korrin::G_DataOcean::getInstance();  // with every pool, so the next test starts afresh
    }
    events = nullptr;
    pool = nullptr;
    root = nullptr;
}

}  // namespace TestSupport
