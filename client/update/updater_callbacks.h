// client/update/updater_callbacks.h
// What a resource download tells the update screen: progress, completion and
// failure. The update screen implements these and registers itself; a
// download with no screen registered reports to nobody. Called on the
// protocol's download thread; an implementation takes the engine lock itself.
// Registration: any thread, but not while a download is running.
#pragma once

class UpdaterCallbacks {
public:
    virtual ~UpdaterCallbacks() = default;

    // `current` of `total` bytes of the file are written, `delta` of them just now.
    virtual void onReciving(int current, int total, int delta) = 0;
    virtual void onCompleted() = 0;
    // 6 for every failure of a download.
    virtual void onError(int code) = 0;
};

// The screen that downloads report to (null: none).
void setUpdaterCallbacks(UpdaterCallbacks* callbacks);
UpdaterCallbacks* updaterCallbacks();
