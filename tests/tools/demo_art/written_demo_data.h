// tests/tools/demo_art/written_demo_data.h
// The whole demo data written once for a test suite, into a folder of the
// suite's own: the drawn art, or the tests' flat colours with `kFlat`.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tools/demo_data/demo_data.h"

template <bool kFlat>
class WrittenDemoData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new TestSupport::TempDir();
        sWritten = DemoArt::writeDemoData(sDir->path(), "127.0.0.1", 80, kFlat, false);
    }
    static void TearDownTestSuite() {
        delete sDir;
        sDir = nullptr;
    }

    inline static TestSupport::TempDir* sDir = nullptr;
    inline static bool sWritten = false;
};
