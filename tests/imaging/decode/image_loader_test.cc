// The loader's dispatch, the two-call protocol and the one-call form.
#include "imaging/decode/image_loader.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "decode_test_util.h"
#include "tests/platform/special_files.h"

namespace tamo::test {
namespace {

// The comparison ignores letter case, and only the last path component counts: "dir.jpg/file" has
// a dot in its folder name but no extension of its own, so it is unknown. JPEG's rarer spellings
// .jpe and .jfif are deliberately left out of the known set.
TEST(ImageLoader, ExtensionsDecideTheDecoder) {
  struct Case {
    const char* path;
    bool known;
  } cases[] = {
      {"a.bmp", true},  {"a.DIB", true},   {"a.gif", true},        {"b.JPG", true},
      {"b.Jpeg", true}, {"c.tif", true},   {"c.TIFF", true},       {"d.png", true},
      {"e.HEIC", true}, {"e.heif", true},  {"e.Avif", true},       {"e.webp", true},
      {"a.jpe", false}, {"a.jfif", false}, {"noextension", false}, {"dir.jpg/file", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasImageExtension(c.path), c.known) << c.path;
}

TEST(ImageLoader, UpperCaseJpgDecodesAndJpeIsUnsupported) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 8x6 xc:'#336699' '" + tmp.Path("p.JPG") + "'"));
  Loaded jpg = LoadTwice(tmp.Path("p.JPG"));
  ASSERT_EQ(jpg.code, 0) << jpg.error;
  EXPECT_EQ(jpg.image.width(), 8);
  EXPECT_EQ(jpg.image.height(), 6);

  // The "jpeg:" prefix makes ImageMagick write a real JPEG whatever the name says, so the refusal
  // below can only come from the extension. Unlike the decoders' own messages, this text carries
  // no path.
  ASSERT_TRUE(Magick("-size 8x6 xc:'#336699' 'jpeg:" + tmp.Path("p.jpe") + "'"));
  Loaded jpe = LoadTwice(tmp.Path("p.jpe"));
  EXPECT_EQ(jpe.code, kLoadUnsupported);
  EXPECT_EQ(jpe.error, "Unsupported format");
}

// A valid JPEG named .png goes to the PNG decoder and fails there with that decoder's message; the
// loader does not fall back to the decoder that could have read it.
TEST(ImageLoader, ContentIsNeverSniffed) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 8x6 xc:red 'jpeg:" + tmp.Path("really_jpeg.png") + "'"));
  Loaded loaded = LoadTwice(tmp.Path("really_jpeg.png"));
  EXPECT_EQ(loaded.code, kLoadBadFormat);
  EXPECT_EQ(loaded.error, "Not PNG format. " + tmp.Path("really_jpeg.png"));
}

// Every decoder's open message, then the path and why it cannot be read. A FIFO or a device
// named like a picture is refused at once, never waited on.
TEST(ImageLoader, UnreadablePathsGiveEachDecodersOpenMessageWithPathAndReason) {
  TempFolder tmp;
  struct Decoder {
    const char* extension;
    std::string message;  // with %s for "PATH: REASON"
  } decoders[] = {
      {".jpg", "can't open %s"},
      {".tif", "Can't open file %s"},
      {".png", "Can't open file. %s"},
      {".bmp", "BMP Error: Can't open the file or wrong format %s"},
      {".gif", "GIF-LIB error: Failed to open given file. %s"},
  };
  for (const testing::PathCase& kind : testing::UnreadableKinds()) {
    for (const Decoder& d : decoders) {
      const std::string path = tmp.Path(std::string(kind.name) + d.extension);
      SCOPED_TRACE(path);
      ASSERT_TRUE(testing::MakePath(path, kind.kind));
      std::string expected = d.message;
      // Replaces the two characters of "%s", so for .jpg the expected text becomes "can't open
      // PATH: REASON".
      expected.replace(expected.find("%s"), 2, path + ": " + kind.reason);
      // Both calls of the protocol must fail alike: the empty span asks only for the size, the
      // 1024-byte one asks for pixels.
      for (bool with_memory : {false, true}) {
        auto [code, error] = testing::WithinDeadline(
            [&] {
              std::vector<uint8_t> memory(1024);
              int w = -1, h = -1;
              // The text starts out non-empty so that the exact comparison below also proves the
              // loader replaces old text instead of appending to it.
              std::string text = "left over";
              int r = LoadImageFile(path,
                                    with_memory ? std::span<uint8_t>(memory) : std::span<uint8_t>(),
                                    &w, &h, &text);
              // The code and text are returned by value because the buffer and the string live
              // only inside the lambda.
              return std::pair(r, text);
            },
            {path, path + ".fifo"});
        EXPECT_EQ(code, kLoadCantOpen);
        EXPECT_EQ(error, expected);
      }
    }
  }
}

TEST(ImageLoader, SizeCallTouchesNoMemoryAndClearsTheErrorText) {
  TempFolder tmp;
  const std::string path = tmp.Path("p.png");
  ASSERT_TRUE(Magick("-size 7x5 xc:lime '" + path + "'"));
  int w = 0, h = 0;
  std::string error = "stale";
  // An empty span means "report the size only". Success must also empty the error string, so a
  // caller can reuse one string across calls without seeing an old failure.
  EXPECT_EQ(LoadImageFile(path, {}, &w, &h, &error), 0);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(error, "");
  EXPECT_EQ(LoadImageFile(path, {}, &w, &h, nullptr), 0);  // no error text at all
}

TEST(ImageLoader, MemoryTooSmallForThePictureIsRefusedNotOverrun) {
  // As when the file is replaced by a larger picture between the two calls.
  TempFolder tmp;
  const char* names[] = {"p.bmp", "p.gif", "p.jpg", "p.png", "p.tif"};
  for (const char* name : names) {
    const std::string path = tmp.Path(name);
    ASSERT_TRUE(Magick("-size 9x9 xc:blue '" + path + "'"));
    // A 9 x 9 picture at 4 bytes a pixel needs 324 bytes; this buffer has 323, the closest miss
    // there is, so a check that is off by one would show.
    std::vector<uint8_t> small(9 * 9 * 4 - 1);
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(LoadImageFile(path, small, &w, &h, &error), kLoadNoMemory) << name;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the sizes that follow the path are left open.
    EXPECT_EQ(error.rfind("Not enough memory. " + path + ": ", 0), 0u) << error;
  }
}

TEST(ImageLoader, OneCallLoadsAndReportsFailuresWithTheirCodes) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 5x3 xc:'#102030' '" + tmp.Path("p.bmp") + "'"));
  LoadInfo info;
  Result<ImageBuffer> image = LoadImage(tmp.Path("p.bmp"), {}, &info);
  ASSERT_TRUE(image.ok()) << image.error().message;
  EXPECT_EQ(image->width(), 5);
  EXPECT_EQ(image->height(), 3);
  // Words are 0xAARRGGBB: the colour #102030 with full alpha. (4, 2) is the last column and row of
  // the 5 x 3 picture, so it also checks the far end of the indexing.
  EXPECT_EQ(image->At(4, 2), 0xFF102030u);
  EXPECT_EQ(info.source_width, 5);
  EXPECT_EQ(info.scale_denom, 1);

  Result<ImageBuffer> missing = LoadImage(tmp.Path("none.png"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, kLoadCantOpen);
  EXPECT_EQ(missing.error().message,
            "Can't open file. " + tmp.Path("none.png") + ": No such file or directory");

  LoadOptions tight;
  // The pixels alone take 5 * 3 * 4 = 60 bytes, well above 16. The message expected below quotes
  // 367 bytes, because the estimate covers more than the finished pixels; changing how it is
  // computed changes that number.
  tight.max_bytes = 16;
  Result<ImageBuffer> refused = LoadImage(tmp.Path("p.bmp"), tight);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, kLoadNoMemory);
  EXPECT_EQ(refused.error().message, "Not enough memory. " + tmp.Path("p.bmp") +
                                         ": 5 x 3 pixels need 367 bytes to decode, more than "
                                         "the memory limit for one picture (16 bytes)");
}

TEST(ImageLoader, HugeDeclaredSizesFailWithoutAllocating) {
  TempFolder tmp;
  // A JPEG whose frame header claims 65500 x 65500: 16 GiB of pixels, above the limit given.
  ASSERT_TRUE(Magick("-size 16x16 xc:gray '" + tmp.Path("small.jpg") + "'"));
  std::vector<uint8_t> jpeg = ReadBytes(tmp.Path("small.jpg"));
  bool patched = false;
  // Looks for a baseline (FF C0) or progressive (FF C2) frame header. After the marker come two
  // length bytes and one precision byte, then height at i + 5 and width at i + 7, both high byte
  // first; 0xFFDC is 65500. The loop bound keeps i + 8 inside the file.
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = 0xFF, jpeg[i + 6] = 0xDC, jpeg[i + 7] = 0xFF, jpeg[i + 8] = 0xDC;
      patched = true;
      break;
    }
  }
  // Without this check an unpatched 16 x 16 picture would simply load, and the failure below would
  // point at the loader instead of the test's setup.
  ASSERT_TRUE(patched);
  WriteBytes(tmp.Path("huge.jpg"), jpeg);
  LoadOptions limit;
  limit.max_bytes = size_t{8} << 30;
  Result<ImageBuffer> image = LoadImage(tmp.Path("huge.jpg"), limit);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().code, kLoadNoMemory);

  // An RLE bitmap may be tiny and still claim the largest size a header can hold, whose buffer
  // size does not even fit in 64 bits.
  std::vector<uint8_t> bmp = {'B',  'M',  0,  0, 0, 0, 0,    0,    0,    0,    54 + 8, 0,
                              0,    0,    40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF,   0xFF,
                              0xFF, 0x7F, 1,  0, 8, 0, 1,    0,    0,    0};
  // Pads the 34 bytes given to a whole file of 64: 54 of headers, 8 for two palette entries, 2 of
  // pixel data. The added bytes are zero, so setting the last one to 1 yields the RLE pair 0, 1.
  bmp.resize(54 + 8 + 2);
  bmp[54 + 8 + 1] = 1;  // end of bitmap
  bmp[46] = 2;          // two palette entries
  WriteBytes(tmp.Path("huge.bmp"), bmp);
  // No limit is passed here, so the refusal has to come from the loader's defaults.
  Result<ImageBuffer> rle = LoadImage(tmp.Path("huge.bmp"));
  ASSERT_FALSE(rle.ok());
  EXPECT_EQ(rle.error().code, kLoadNoMemory);
  EXPECT_EQ(rle.error().message.rfind("Not enough memory. " + tmp.Path("huge.bmp") +
                                          ": 2147483647 x 2147483647 pixels need ",
                                      0),
            0u)
      << rle.error().message;
}

TEST(ImageLoader, EightThreadsDecodeAtOnceAsOneDoes) {
  TempFolder tmp;
  const char* names[] = {"t.bmp", "t.gif", "t.jpg", "t.png", "t.tif", "bad.tif", "bad.jpg"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Magick("-size 120x90 -seed 7 plasma:fractal '" + tmp.Path(names[i]) + "'"));
  }
  // A little-endian TIFF whose directory at offset 8 announces one entry, but the file ends right
  // after that count.
  WriteBytes(tmp.Path("bad.tif"), {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0});
  std::vector<uint8_t> cut = ReadBytes(tmp.Path("t.jpg"));
  cut.resize(cut.size() / 2);
  WriteBytes(tmp.Path("bad.jpg"), cut);

  // The single-threaded results are the reference. They are complete before any thread starts and
  // are only read afterwards, so the threads share them without a lock.
  std::vector<Loaded> serial;
  for (const char* name : names) serial.push_back(LoadTwice(tmp.Path(name)));
  // Confirms the mix is as intended: index 2 is the good JPEG, 5 and 6 are the damaged files, so
  // failing decodes run alongside working ones.
  ASSERT_EQ(serial[2].code, 0);
  ASSERT_NE(serial[5].code, 0);
  ASSERT_NE(serial[6].code, 0);

  // One counter per thread, each written only by its owner, so no atomics are needed.
  std::vector<int> mismatches(8, 0);
  {
    // The inner block matters: destroying the vector joins the threads, so the counters are final
    // before they are read below.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 6; ++round) {
          for (size_t i = 0; i < std::size(names); ++i) {
            // Each thread starts at a different place in the list, so different decoders overlap:
            // thread 0 begins with t.bmp, thread 5 with bad.tif, and thread 7 wraps round to
            // t.bmp.
            size_t k = (i + t) % std::size(names);
            Loaded again = LoadTwice(tmp.Path(names[k]));
            // Error text is compared as well as the code, so a message leaking from one thread's
            // failed decode into another's result counts as a mismatch.
            bool same = again.code == serial[k].code && again.error == serial[k].error &&
                        again.image.width() == serial[k].image.width();
            if (same && again.code == 0) {
              for (int y = 0; y < again.image.height(); ++y) {
                for (int x = 0; x < again.image.width(); ++x) {
                  // Only colour bytes: JPEG leaves alpha undefined.
                  if ((again.image.At(x, y) ^ serial[k].image.At(x, y)) & 0xFFFFFF) same = false;
                }
              }
            }
            if (!same) ++mismatches[t];
          }
        }
      });
    }
  }
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace tamo::test
