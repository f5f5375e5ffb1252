// The payload reader and the shared wire records: fields in wire order,
// floats unswapped, fixed texts terminated, counts and lengths checked
// against what remains, every truncated record refused.
#include "client/net/reply_records.h"

#include "protocol/byte_writer.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Korrin;
using TestSupport::fixedField;

namespace {

// The pointer borrows the string's storage, so the string must outlive the reader built on it and
// stay unmodified meanwhile. Calling this on a temporary that ends before the read would leave the
// pointer dangling.
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Seven little-endian floats, 28 bytes: three of position, then four of rotation. The records
// below therefore expect position[1] == -2.0f and rotation[1] == 0.5f, the latter being float 3 +
// 1 = 4 counted from zero. Every value is exact in binary, so the checks can compare with plain
// equality.
std::string placement() {
    ByteWriter out;
    for (float f : {1.5f, -2.0f, 3.25f, 0.0f, 0.5f, -0.5f, 1.0f}) out.f32le(f);
    return out.take();
}

// The wire must hold one record and nothing after it. The test expects no bytes left after a full
// read and a refusal for every shorter prefix, so a spare trailing byte would break both.
struct RecordCase {
    const char* name;
    std::string wire;
    // Reads one record; checks its fields when `check` is set.
    std::function<bool(PayloadReader&, bool check)> read;
};

// To cover another record, add a case here; the truncation test picks it up by itself. Different
// numbers in the fields of a wire make a reader that swaps two of them fail its checks.
std::vector<RecordCase> recordCases() {
    std::vector<RecordCase> cases;
    {
        ByteWriter w;
        // Four numbers and a name make 16 + 30 = 46 bytes. The name fills its 30 bytes with no
        // terminator on the wire, so the comparison as a C string holds only if the reader adds
        // one behind it.
        w.u32be(7); w.u32be(8); w.u32be(9); w.u32be(10); w.string(std::string(30, 'p'));
        cases.push_back({"product", w.take(), [](PayloadReader& in, bool check) {
            tag_PRODUCT_INFO r;
            if (!readProductInfo(in, &r)) return false;
            if (check) {
                EXPECT_EQ(r.productID, 7u); EXPECT_EQ(r.second, 8u); EXPECT_EQ(r.third, 9u); EXPECT_EQ(r.fourth, 10u);
                EXPECT_EQ(std::string(r.name), std::string(30, 'p'));
            }
            return true;
        }});
    }
    {
        ByteWriter w;
        // This form carries three numbers instead of four. With the last argument false the reader
        // takes no third number from the wire and sets it to 1, so the 10 written here lands in
        // fourth.
        w.u32be(7); w.u32be(8); w.u32be(10); w.string(fixedField("egg", 30));
        cases.push_back({"caught product", w.take(), [](PayloadReader& in, bool check) {
            tag_PRODUCT_INFO r;
            if (!readProductInfo(in, &r, false)) return false;
            if (check) { EXPECT_EQ(r.third, 1u); EXPECT_EQ(r.fourth, 10u); EXPECT_STREQ(r.name, "egg"); }
            return true;
        }});
    }
    {
        ByteWriter w;
        // The numbers 1 to 5 fill values[0] to values[4] in wire order, so checking both ends
        // shows a shift by one.
        for (uint32_t v = 1; v <= 5; ++v) w.u32be(v);
        w.string(fixedField("milk", 30));
        cases.push_back({"reap all", w.take(), [](PayloadReader& in, bool check) {
            tag_PRODUCT_INFO_REAP_ALL r;
            if (!readProductInfoReapAll(in, &r)) return false;
            if (check) { EXPECT_EQ(r.values[0], 1u); EXPECT_EQ(r.values[4], 5u); EXPECT_STREQ(r.name, "milk"); }
            return true;
        }});
    }
    ByteWriter pet;
    // The two leading numbers are the animal ID and the land status; the next case relies on them
    // taking exactly 8 bytes.
    pet.u32be(41); pet.u32be(2);
    // In wire order these run from animalType = 3 to lastFeedTime = 99. The 1 and 0 just before
    // the end are the two flags, which travel as full 32-bit numbers and must come out as true and
    // false.
    for (uint32_t v : {3u, 5u, 6u, 1000u, 400u, 12u, 1u, 0u, 99u}) pet.u32be(v);
    pet.string(fixedField("Daisy", 30));
    // Kept in a variable because three cases use the same bytes: the whole pet, its tail, and the
    // pet followed by props.
    const std::string petWire = pet.take();
    cases.push_back({"pet", petWire, [](PayloadReader& in, bool check) {
        tag_PET_INFO r;
        if (!readPetInfo(in, &r)) return false;
        if (check) {
            EXPECT_EQ(r.animalID, 41u); EXPECT_EQ(r.landStatus, 2u); EXPECT_EQ(r.animalType, 3u);
            EXPECT_EQ(r.nGrowType, 5u); EXPECT_EQ(r.fourth, 6u); EXPECT_EQ(r.totalGrowTime, 1000u);
            EXPECT_EQ(r.timeUsed, 400u); EXPECT_EQ(r.foodAmount, 12u); EXPECT_TRUE(r.firstFlag);
            EXPECT_FALSE(r.secondFlag); EXPECT_EQ(r.lastFeedTime, 99u); EXPECT_STREQ(r.name, "Daisy");
        }
        return true;
    }});
    // Dropping 8 bytes removes the animal ID and land status, so this wire begins at animalType.
    cases.push_back({"pet state", petWire.substr(8), [](PayloadReader& in, bool check) {
        tag_PET_INFO r;
        // The ID is not on this wire. Starting from 5 shows that the reader resets it to 0 rather
        // than leaving the old value.
        r.animalID = 5;
        if (!readPetState(in, &r)) return false;
        if (check) { EXPECT_EQ(r.animalID, 0u); EXPECT_EQ(r.animalType, 3u); EXPECT_STREQ(r.name, "Daisy"); }
        return true;
    }});
    {
        ByteWriter w;
        // After the pet come a count of 2 and then pairs of value and goods ID, so props[1] is 12
        // with 30002. Cuts inside the pairs leave the count claiming more than is present, which
        // must be refused.
        w.string(petWire); w.u32be(2); w.u32be(11); w.u32be(30001); w.u32be(12); w.u32be(30002);
        cases.push_back({"pet with props", w.take(), [](PayloadReader& in, bool check) {
            PET_INFO_EX r;
            if (!readPetInfoEx(in, &r)) return false;
            if (check) {
                EXPECT_EQ(r.pet->animalID, 41u);
                EXPECT_EQ(r.props.size(), 2u);
                // EXPECT_EQ does not stop the test on failure, so the size is tested again before
                // indexing to avoid reading past a short vector.
                if (r.props.size() == 2u) { EXPECT_EQ(r.props[1].value, 12); EXPECT_EQ(r.props[1].goodsID, 30002); }
            }
            return true;
        }});
    }
    {
        ByteWriter w;
        w.u32be(3); w.u32be(2001); w.string(placement());
        cases.push_back({"equip", w.take(), [](PayloadReader& in, bool check) {
            tag_EQUIP_INFO r;
            if (!readEquipInfo(in, &r)) return false;
            if (check) {
                EXPECT_EQ(r.id, 3); EXPECT_EQ(r.modelID, 2001);
                EXPECT_EQ(r.position[0], 1.5f); EXPECT_EQ(r.position[2], 3.25f); EXPECT_EQ(r.rotation[3], 1.0f);
            }
            return true;
        }});
    }
    {
        ByteWriter w;
        // Four numbers come before the placement here, against two for the equip record. A reader
        // that skipped the wrong number of them would take its floats from the wrong offset.
        w.u32be(4); w.u32be(2002); w.u32be(5); w.u32be(6); w.string(placement());
        cases.push_back({"crib", w.take(), [](PayloadReader& in, bool check) {
            tag_CRIB_INFO r;
            if (!readCribInfo(in, &r)) return false;
            if (check) { EXPECT_EQ(r.third, 5u); EXPECT_EQ(r.fourth, 6u); EXPECT_EQ(r.rotation[1], 0.5f); }
            return true;
        }});
    }
    {
        ByteWriter w;
        w.u32be(8); w.u32be(2003); w.u32be(2); w.u32be(0); w.string(placement());
        cases.push_back({"bucket", w.take(), [](PayloadReader& in, bool check) {
            tag_BUCKET_INFO r;
            if (!readBucketInfo(in, &r)) return false;
            if (check) { EXPECT_EQ(r.lookumID, 8u); EXPECT_EQ(r.productCount, 2u); EXPECT_EQ(r.position[1], -2.0f); }
            return true;
        }});
    }
    {
        ByteWriter w;
        w.u32be(70); w.u32be(3); w.u32be(2004); w.u32be(1); w.string(fixedField("wool", 30));
        cases.push_back({"bucket product", w.take(), [](PayloadReader& in, bool check) {
            tag_BUCKET_PRODUCT_INFO r;
            // The 8 is not on the wire: the caller supplies it and the reader stores it as
            // lookumID. The count is the second number, 3.
            if (!readBucketProductInfo(in, &r, 8)) return false;
            if (check) { EXPECT_EQ(r.count, 3u); EXPECT_EQ(r.lookumID, 8u); EXPECT_STREQ(r.name, "wool"); }
            return true;
        }});
    }
    {
        ByteWriter w;
        // The 64-bit ID has eight different bytes, so any wrong byte order changes the value.
        w.u64be(0x0102030405060708ull);
        for (uint32_t v = 1; v <= 7; ++v) w.u32be(v);
        // The first and last texts fill their fields completely and need a terminator added by the
        // reader, while the middle one is shorter than its field and ends early.
        w.string(std::string(20, '1')); w.string(fixedField("first", 150)); w.string(std::string(150, 'n'));
        cases.push_back({"friend", w.take(), [](PayloadReader& in, bool check) {
            tag_FRIEND_INFO r;
            if (!readFriendInfo(in, &r)) return false;
            if (check) {
                EXPECT_EQ(r.userID, 0x0102030405060708ull); EXPECT_EQ(r.values[6], 7u);
                EXPECT_EQ(std::string(r.telephone), std::string(20, '1'));
                EXPECT_STREQ(r.firstText, "first");
                EXPECT_EQ(std::string(r.nickname), std::string(150, 'n'));
            }
            return true;
        }});
    }
    return cases;
}

}  // namespace

TEST(ReplyRecords, EachRecordReadsWholeAndRefusesEveryTruncation) {
    // Refused reads may print a line each, and the loop below makes one refusal for every byte of
    // every record.
    TestSupport::CaptureStdout quiet;
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(c.name);
        PayloadReader whole(bytesOf(c.wire), c.wire.size(), "Test");
        EXPECT_TRUE(c.read(whole, true));
        // A reader that skipped a trailing field could still return true; the zero remainder
        // exposes it.
        EXPECT_EQ(whole.remaining(), 0u);
        for (std::size_t cut = 0; cut < c.wire.size(); ++cut) {
            // An exact-size copy lets the sanitizer see any read past the end.
            std::string prefix = c.wire.substr(0, cut);
            PayloadReader in(bytesOf(prefix), prefix.size(), "Test");
            EXPECT_FALSE(c.read(in, false)) << "cut at " << cut;
        }
    }
}

TEST(ReplyRecords, FloatsArriveLittleEndianUnswapped) {
    // The bytes spell 0x3F866666 when read lowest first, which is 1.05f. Taken in the big-endian
    // order of the integers they would give a different number.
    const std::string bytes("\x66\x66\x86\x3F", 4);
    PayloadReader in(bytesOf(bytes), bytes.size(), "Test");
    EXPECT_EQ(in.f32(), 1.05f);
}

TEST(ReplyRecords, TextLengthIsCheckedAgainstWhatRemains) {
    TestSupport::CaptureStdout out;
    struct Case { uint32_t length; std::size_t present; bool ok; };
    // The cases cover an exact fit, an empty text, one byte too few, and the largest length. That
    // last one catches a 32-bit sum that wraps: 4 + 0xFFFFFFFF would become 3 and seem to fit.
    for (const Case& c : {Case{5, 5, true}, Case{0, 0, true}, Case{6, 5, false}, Case{0xFFFFFFFFu, 5, false}}) {
        ByteWriter w;
        w.u32be(c.length);
        w.string(std::string(c.present, 'x'));
        const std::string wire = w.take();
        PayloadReader in(bytesOf(wire), wire.size(), "Test");
        // The old content shows both outcomes: a refused read must leave it untouched, and a
        // successful read of length 0 must replace it with an empty text.
        std::string text = "old";
        EXPECT_EQ(in.text(&text), c.ok) << c.length;
        EXPECT_EQ(text, c.ok ? std::string(c.length, 'x') : std::string("old"));
    }
    EXPECT_NE(out.finish().find("Test: not enough data!"), std::string::npos);
}

TEST(ReplyRecords, CountsThatCannotFitAreRefusedBeforeReading) {
    TestSupport::CaptureStdout quiet;
    const std::string bytes(16, '\0');
    PayloadReader in(bytesOf(bytes), bytes.size(), "Test");
    // Two items of 8 bytes use exactly the 16 that remain, while three need 24. The largest count
    // times 46 exceeds 32 bits, so the check must not depend on a wrapped product. A count of zero
    // fits whatever the item size.
    EXPECT_TRUE(in.fits(2, 8));
    EXPECT_FALSE(in.fits(3, 8));
    EXPECT_FALSE(in.fits(0xFFFFFFFFu, 46));
    EXPECT_TRUE(in.fits(0, 46));
}

TEST(ReplyRecords, PriceTipMustEndThePayloadExactly) {
    TestSupport::CaptureStdout out;
    struct Case { uint8_t present; std::string text; std::string extra; bool ok; };
    const Case cases[] = {
        {0, "", "", true},
        {1, "cheap", "", true},
        {0, "", "X", false},
        {1, "cheap", "X", false},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.u32be(77);  // a payload field in front of the tail
        // The length written is that of the text alone, so an extra byte lies beyond what the tail
        // declares and must cause a refusal, whether the present flag is 0 or 1.
        w.u8(c.present); w.u32be(3); w.u32be(4); w.u32be(static_cast<uint32_t>(c.text.size()));
        w.string(c.text);
        w.string(c.extra);
        const std::string wire = w.take();
        PayloadReader in(bytesOf(wire), wire.size(), "ReapRes");
        // The front field has to be consumed first, since readPriceTip starts at the reader's
        // current position and expects the tail to fill the rest.
        EXPECT_EQ(in.u32(), 77u);
        PriceTip tip;
        EXPECT_EQ(readPriceTip(in, &tip), c.ok);
        EXPECT_EQ(tip.read, c.ok);
        if (c.ok) {
            EXPECT_EQ(tip.present, c.present);
            EXPECT_EQ(tip.first, 3u);
            EXPECT_EQ(tip.second, 4u);
            EXPECT_EQ(tip.text, c.text);
            EXPECT_EQ(in.remaining(), 0u);
        }
        // Shorter than the fixed part.
        for (std::size_t cut = 4; cut < 4 + PriceTip::kFixedSize; ++cut) {
            // The cut begins at 4, so the leading number is still whole and only the fixed part of
            // the tail is short.
            PayloadReader shortIn(bytesOf(wire), cut, "ReapRes");
            shortIn.u32();
            PriceTip none;
            EXPECT_FALSE(readPriceTip(shortIn, &none));
        }
    }
    // The expected line says AccoucheRes although the readers are named ReapRes, so this prefix
    // does not come from the reader.
    EXPECT_NE(out.finish().find("AccoucheRes: wrong data size!"), std::string::npos);
}

namespace {

// Reads one u32 payload exactly.
class OneNumberResult : public ReplyResult {
public:
    OneNumberResult() : ReplyResult("OneNumberRes") {}
    void handle(IParam*) override {}
    uint32_t number = 0;

protected:
    bool decodePayload(PayloadReader& in) override {
        // The size is checked before number is assigned, so payloads of 3 or 5 bytes both fail and
        // leave it at 0.
        if (!in.exactly(4)) return false;
        number = in.u32();
        return true;
    }
};

}  // namespace

TEST(ReplyResult, ReadsThePayloadAfterTheHead) {
    struct Case { const char* name; std::string body; bool ok; uint32_t number; const char* log; };
    ByteWriter w;
    // Four different bytes with the top bit set reveal a wrong byte order or a sign extension.
    w.u32be(0xA1B2C3D4u);
    const std::string payload = w.take();
    // The log pointer is null where no line is expected. The case with code 10004 is refused even
    // though the return code it logs is 0, so both values in the head must be good for the payload
    // to be read.
    const Case cases[] = {
        {"good", TestSupport::replyBody(10000, payload), true, 0xA1B2C3D4u, nullptr},
        {"error code", TestSupport::replyBody(10004, payload), false, 0, "OneNumberRes: return code is 0!"},
        {"ret", TestSupport::replyHead(10000, TestSupport::kReplySessionKey, 3) + payload, false, 0,
         "OneNumberRes: return code is 3!"},
        {"short payload", TestSupport::replyBody(10000, payload.substr(0, 3)), false, 0, "OneNumberRes: wrong data size!"},
        {"long payload", TestSupport::replyBody(10000, payload + "x"), false, 0, "OneNumberRes: wrong data size!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::CaptureStdout out;
        // A new object for each case keeps a number or success flag from carrying over into a case
        // that must fail.
        OneNumberResult result;
        EXPECT_EQ(result.decode(bytesOf(c.body), static_cast<uint32_t>(c.body.size())), c.ok);
        EXPECT_EQ(result.success, c.ok);
        EXPECT_EQ(result.number, c.number);
        if (c.ok) {
            EXPECT_STREQ(result.sessionKey, TestSupport::kReplySessionKey);
        }
        const std::string log = out.finish();
        if (c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
    }
}
