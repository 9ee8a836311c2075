// The Standard MIDI File reader: the format-0 image byte for byte, merging, and refusals.
#include "runtime/sound/mididata.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/base/log.h"
#include "runtime/sound/sound_fixtures.h"
#include "support/temp_folder.h"

namespace {

// Gives cMidiData hand-made MIDI files and compares the image it builds with the expected one byte
// for byte. Whatever the input's format, the expected image is a format-0 file with a single
// track, so its header and track length are checked along with the events. A file that is refused
// leaves a null image, which this helper turns into an empty vector, and the reason is looked up
// in the report file. The variable-length numbers used for delta times are tested on their own
// first.
Bytes Image(const cMidiData& d) { return d.Image() ? Bytes(d.Image(), d.Image() + d.ImageSize()) : Bytes(); }

// The image a reader must build: its header, then the events.
Bytes Expected(unsigned division, const Bytes& events) { return MakeSmf(0, division, {events}); }

TEST(VarLenTest, WritesAndReadsTheStandardQuantities) {
  struct Case {
    DWORD value;
    Bytes bytes;
  };
  // Each byte carries seven bits, highest first, and its top bit says that another follows. So
  // 0x80 = 1 × 128 + 0 becomes 81 00, and 0x0FFFFFFF, 28 bits, is the largest value four bytes can
  // hold.
  for (const Case& c : {Case{0, {0x00}}, Case{0x40, {0x40}}, Case{0x80, {0x81, 0x00}}, Case{0x3FFF, {0xFF, 0x7F}},
                        Case{0x200000, {0x81, 0x80, 0x80, 0x00}}, Case{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}}) {
    BYTE out[4] = {};
    ASSERT_EQ(WriteVarLen(out, c.value), static_cast<int>(c.bytes.size())) << c.value;
    EXPECT_EQ(Bytes(out, out + c.bytes.size()), c.bytes);
    // Starts at 1 so that a reader that never stores its result cannot pass the case for 0.
    DWORD v = 1;
    EXPECT_EQ(ReadVarLen(c.bytes.data(), &v, c.bytes.size()), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(v, c.value);
  }
  BYTE out[4] = {7, 7, 7, 7};
  // This value needs a 29th bit and so a fifth byte. The writer returns 0 and leaves the output as
  // it was.
  EXPECT_EQ(WriteVarLen(out, 0x10000000), 0);
  EXPECT_EQ(out[0], 7);
  const Bytes five = {0x80, 0x80, 0x80, 0x80, 0x00};
  DWORD v;
  // Refused for its length alone, as the number encoded would be 0.
  EXPECT_EQ(ReadVarLen(five.data(), &v, five.size()), 0);
  EXPECT_EQ(ReadVarLen(five.data(), &v, 2), 0);  // runs past what is there
}

TEST(MidiDataTest, FormatZeroGetsAStatusOnEveryEvent) {
  // Running status on the note off; a track that ends at tick 96.
  const Bytes track = Cat({{0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xC0, 0x05, 0x10, 0x07}, kTrackEnd});
  const Bytes file = MakeSmf(0, 96, {track});
  cMidiData d("a.mid", file.data(), file.size());
  // The second program change also relies on running status: 10 07 becomes 10 C0 07. Written-out
  // statuses make the image two bytes longer than the track it came from.
  EXPECT_EQ(Image(d),
            Expected(96, Cat({{0x00, 0x90, 0x3C, 0x40, 0x60, 0x90, 0x3C, 0x00, 0x00, 0xC0, 0x05, 0x10, 0xC0, 0x07},
                              kTrackEnd})));
}

TEST(MidiDataTest, FormatOneTracksMergeInTimeOrderWithOneEndAtTheLatestEnd) {
  const Bytes tempo = Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kTrackEnd});
  const Bytes a = {0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};  // ends at 480
  // The delta 87 40 is 7 × 128 + 64 = 960 ticks, and 83 60 in the track above is 3 × 128 + 96 =
  // 480.
  const Bytes b = {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x87, 0x40,
                   0x90, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00};  // ends at 960
  Bytes file = MakeSmf(1, 480, {tempo, a});
  // An unknown chunk between tracks is passed over.
  file = Cat({file,
              {'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3},
              {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(b.size())},
              b});
  // MakeSmf counted two tracks. The third was appended by hand, so the low byte of the header's
  // track count is raised to match.
  file[11] = 3;
  cMidiData d("b.mid", file.data(), file.size());
  // Deltas are worked out anew between neighbours in the merged order: the note at 960 comes 480
  // after the note off, so its 87 40 turns into 83 60. The three end events shrink to one, at tick
  // 960.
  EXPECT_EQ(Image(d), Expected(480, Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},  // track 0 first at tick 0
                                         {0x00, 0x90, 0x3C, 0x40},
                                         {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7},
                                         {0x83, 0x60, 0x80, 0x3C, 0x00},
                                         {0x83, 0x60, 0x90, 0x40, 0x40},
                                         kTrackEnd})));
}

TEST(MidiDataTest, ATrackWithoutAnEndEventEndsWithItsChunk) {
  const Bytes file = MakeSmf(1, 96, {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}, kTrackEnd});
  cMidiData d("c.mid", file.data(), file.size());
  // The added end event has delta 0 after the note off at tick 96. The second track's end at tick
  // 0 does not cut the music short.
  EXPECT_EQ(Image(d), Expected(96, Cat({{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}, kTrackEnd})));
}

TEST(MidiDataTest, RefusesFilesItCannotReadAndSaysWhyInTheReport) {
  TempFolder folder;
  OpenReportFile("report.txt");
  const Bytes good = MakeSmf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x40}, kTrackEnd})});
  Bytes headerSeven = good;
  // Byte 7 is the low byte of the header length, normally 6, and byte 9 that of the format. Byte
  // 14 is the first letter of the track's tag, right after the 14-byte header.
  headerSeven[7] = 7;
  Bytes format2 = good;
  format2[9] = 2;
  Bytes format3 = good;
  format3[9] = 3;
  Bytes noTrack = good;
  noTrack[14] = 'X';
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  };
  // Each file breaks one rule. In the event that runs past its chunk, a text event claims 0x10 =
  // 16 bytes where one is left.
  for (const Case& c : {
           Case{"header 7", headerSeven, "Midi x.mid Init 標準MIDIでない(6)"},
           Case{"format 2", format2, "Midi x.mid Init 対応フォーマットが2でない"},
           Case{"format 3", format3, "Midi x.mid Init 対応フォーマットが0または1でない"},
           Case{"no MTrk", noTrack, "Midi x.mid Init 標準MIDIでない(4)"},
           Case{"not MThd", Bytes(good.size(), 0), "Midi x.mid Init 標準MIDIでない(4)"},
           Case{"five-byte delta", MakeSmf(0, 96, {Cat({{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}, kTrackEnd})}),
                "Midi x.mid Init トラック0が壊れている"},
           Case{"empty track", MakeSmf(1, 96, {Cat({{0x00, 0x90, 0x3C, 0x40}, kTrackEnd}), {}}),
                "Midi x.mid Init トラック1が壊れている"},
           Case{"data before any status", MakeSmf(0, 96, {Cat({{0x00, 0x3C, 0x40}, kTrackEnd})}),
                "Midi x.mid Init トラック0が壊れている"},
           Case{"event past the chunk", MakeSmf(0, 96, {{0x00, 0xFF, 0x01, 0x10, 'a'}}),
                "Midi x.mid Init トラック0が壊れている"},
           Case{"fewer tracks than counted", Cat({good, {}}), nullptr},
       }) {
    Bytes f = c.file;
    // A null message marks the case whose header is made to promise two tracks while the file
    // holds one. Only the missing image is checked for it.
    if (!c.message) f[11] = 2;
    cMidiData d("x.mid", f.data(), f.size());
    EXPECT_EQ(d.Image(), nullptr) << c.what;
    std::ifstream in("report.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.message) {
      EXPECT_NE(log.find(std::string(c.message) + "\r\n"), std::string::npos) << c.what;
    }
  }
  // This constructor reads the file from disk itself, and its failure is reported under "Create"
  // where the others say "Init".
  cMidiData missing("nothing here.mid");
  EXPECT_EQ(missing.Image(), nullptr);
  std::ifstream in("report.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Midi nothing here.mid Create ファイルが開けません"), std::string::npos);
  ResetLogsForTest();
}

TEST(MidiDataTest, EveryTruncationOfAFileFailsCleanly) {
  const Bytes file =
      MakeSmf(1, 96,
              {Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kTrackEnd}),
               Cat({{0x00, 0xF0, 0x02, 0x01, 0xF7, 0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00}, kTrackEnd})});
  // Starts with an empty file and ends one byte short. Even that last cut must fail, although a
  // missing end event is allowed, because the track's chunk then claims more bytes than there are.
  for (size_t len = 0; len < file.size(); ++len) {
    Bytes cut(file.begin(), file.begin() + static_cast<long>(len));
    cMidiData d("t.mid", cut.data(), cut.size());
    EXPECT_EQ(d.Image(), nullptr) << len;
  }
  // Shows that the uncut file is readable, so the refusals above come from the cuts.
  cMidiData whole("t.mid", file.data(), file.size());
  EXPECT_NE(whole.Image(), nullptr);
}

}  // namespace
