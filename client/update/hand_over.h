// client/update/hand_over.h
// The restart list the client hands to ZorvoRanchUpdate after an update of
// program files: 'temp1,dest1,temp2,dest2,' in UTF-8, each path relative to
// the program's folder with "\" separators (".\cache\client.so,client.so,").
// readList turns it into local pairs and refuses the whole list when any
// path could reach outside the folder; installPairs puts every pair in
// place or none. Paths are taken relative to the current folder, which the
// updater sets to the program's folder first.
// No state: any thread.
#pragma once

#include <string>
#include <vector>

namespace HandOver {

struct Pair {
    std::string temporary;    // local path of the verified download
    std::string destination;  // local path it replaces
};

// The pairs of a restart list, mapped to local paths; false with the reason
// (naming the path) when the list is empty, has an odd number of paths, or
// a path is empty, not UTF-8, holds a control byte, is absolute (leading
// separator or drive), climbs (a ".." component) or names no file (ends in
// a separator or ".").
bool readList(const std::string& text, std::vector<Pair>* pairs, std::string* why);

// Installs every pair: folders on the way made, each temporary file copied
// beside its destination and flushed, then all copies renamed into place
// and the temporary files removed. Nothing is written through a link: a
// link on the way to a destination refuses the list, and a destination
// that is a link becomes a file of its own. A destination keeps its mode bits (a
// new one takes the temporary file's). When any copy fails, the copies
// made so far are removed and nothing is installed: false with the reason.
bool installPairs(const std::vector<Pair>& pairs, std::string* why);

}  // namespace HandOver
