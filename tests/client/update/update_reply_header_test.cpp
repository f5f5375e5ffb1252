/*
 * Hands made-up reply bytes straight to a download request, with no server or socket, to fix which
 * reply heads it accepts and how it finds the end of one. Each request must first go through
 * buildRequest, which opens the part file and reads its profile, because the accepted length
 * depends on the bytes already there. Every read then goes through feed(), which reports success,
 * the bytes to be kept for the next read, and whether the file is complete.
 */
#include "client/update/update_request.h"

#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Korrin::GUpdateRequest;

// Feeds one read to a request the way the socket client does.
bool feed(GUpdateRequest& request, const std::string& bytes, int* used, bool* done) {
    // The one extra byte holds the closing zero, so bytes may be at most 4096 long.
    int capacity = 4096;
    char* buffer = new char[capacity + 1];
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    *used = 0;
    // The buffer goes in by address together with its capacity, so the request can put a larger
    // one in its place; the delete below frees whichever the pointer then holds.
    const bool ok = request.onReceive(&buffer, static_cast<int>(bytes.size()), used, done, &capacity);
    delete[] buffer;
    return ok;
}

TEST(UpdateReplyHeader, OnlyA2xxStatusWithOneDecimalLengthThatFitsIsTaken) {
    struct Case {
        const char* header;  // up to the blank line
        bool resumed;        // a part of 1000 bytes is continued
        bool ok;
    };
    // The length added to the bytes on disk must fit an int. With a part of 1000, 1000 +
    // 2147482647 is exactly 2147483647 and passes, while one byte more is refused.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5", false, true},
        {"HTTP/1.0 206\r\nContent-Length:5", false, true},
        {"HTTP/1.1 206 Partial Content\r\nContent-Length: 2147483647", false, true},
        {"HTTP/1.1 206 Partial Content\r\nContent-Length: 2147482647", true, true},
        {"HTTP/1.1 206 Partial Content\r\nContent-Length: 2147482648", true, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2147483648", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: +5", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length:", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5", false, false},
        {"HTTP/1.1 200 OK\r\ncontent-length: 5", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html", false, false},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 5", false, false},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5", false, false},
        {"HTTP/1.1 301 Moved\r\nContent-Length: 5", false, false},
        {"HTTP/1.1 2000 OK\r\nContent-Length: 5", false, false},
        {"HTTP/1.1 20 OK\r\nContent-Length: 5", false, false},
        {"hello there\r\nContent-Length: 5", false, false},
    };
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir work(dir.path());
    const std::string url = "http://127.0.0.1:8080/x.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::filesystem::remove_all(dir.file("cache"));
        if (c.resumed) {
            std::filesystem::create_directories(dir.file("cache"));
            std::ofstream(dir.file("cache/x.png.bk")) << std::string(1000, 'p');
            std::ofstream(dir.file("cache/x.png.bk.cah"))
                << "[Update]\nversion\t= 1.050000\nurl\t= " << url << "\nsize\t= 5000\nRange\t= 1000\n";
        }
        GUpdateRequest request;
        ASSERT_TRUE(request.buildRequest(url.c_str(), ".\\cache\\x.png.bk", 1.05f));
        // Confirms the part was really taken up; otherwise the two resumed cases would test the
        // plain limit.
        ASSERT_EQ(request.range(), c.resumed ? 1000u : 0u);
        int used = -1;
        bool done = false;
        // The header alone: taken without a write, or refused.
        EXPECT_EQ(feed(request, std::string(c.header) + "\r\n\r\n", &used, &done), c.ok);
        // Even an accepted head does not finish the download, since its body has still to come.
        EXPECT_FALSE(done);
        if (c.ok) {
            EXPECT_EQ(used, 0);
            EXPECT_GT(request.size(), request.range());
        }
        // The file exists from buildRequest on, so a refused head leaves it empty, or leaves the
        // old part at its 1000 bytes.
        EXPECT_EQ(std::filesystem::file_size(dir.file("cache/x.png.bk")), c.resumed ? 1000u : 0u);
    }
}

TEST(UpdateReplyHeader, TheBlankLineIsFoundWhereverTheReadsCutIt) {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir work(dir.path());
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabcdef";
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
        SCOPED_TRACE(cut);
        GUpdateRequest request;
        // The last round's finished file is still in place, yet this request starts from 0: a part
        // is only continued when its profile has a Range below its size.
        ASSERT_TRUE(request.buildRequest("http://h/y", ".\\cache\\y.bk", 1.05f));
        // The socket client keeps the bytes the request asked it to keep
        // at the front of the next read.
        int used = 0;
        bool done = false;
        ASSERT_TRUE(feed(request, reply.substr(0, cut), &used, &done));
        // The longest unfinished piece of the blank line's four bytes is "\r\n\r", so no more than
        // 3 bytes ever need to be seen again.
        ASSERT_LE(used, 3);
        // With cut at 37 the first read ends in "\r\n\r"; if those 3 bytes are kept, the second
        // read starts with them and the blank line is whole again.
        const std::string kept = reply.substr(cut - static_cast<std::size_t>(used), static_cast<std::size_t>(used));
        ASSERT_TRUE(feed(request, kept + reply.substr(cut), &used, &done));
        EXPECT_TRUE(done);
        EXPECT_EQ(request.range(), 6u);
        request.clear();
        std::ifstream in(dir.file("cache/y.bk"));
        std::string body;
        std::getline(in, body);
        EXPECT_EQ(body, "abcdef");
    }
}

}  // namespace
