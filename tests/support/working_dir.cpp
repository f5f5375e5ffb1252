#include "tests/support/working_dir.h"

#include <climits>
#include <unistd.h>

namespace TestSupport {

ScopedWorkingDir::ScopedWorkingDir(const std::string& path) {
    char current[PATH_MAX];
    if (!getcwd(current, sizeof current)) return;
    mPrevious = current;
    mEntered = chdir(path.c_str()) == 0;
}

ScopedWorkingDir::~ScopedWorkingDir() {
    if (mEntered && chdir(mPrevious.c_str()) != 0) {
        // Nothing sensible is left to do in a destructor; the next test's
        // own directory change will fail loudly.
    }
}

}  // namespace TestSupport
