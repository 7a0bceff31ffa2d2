#include "session/version_text.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

TEST(VersionText, ShortForm) {
  struct Case {
    Bytes version, shortForm;
  };
  const Case cases[] = {
      {"2.3.0.7", "2.3"}, {"1.0.0.5", "1.0"}, {"2.3.1", "2.3.1"}, {"1.0", "1.0"}, {"5", "5"},
      {"", ""},           {"1.2.3.4.5", "1.2.3.4.5"}, {"a.b.c.d", "a.b"}, {"10.20.30.40", "10.20"},
      {"1..2.3", "1."},  // an empty middle part is still a part
  };
  for (const Case& c : cases) EXPECT_EQ(shortVersionForm(c.version), c.shortForm) << c.version;
}

TEST(VersionText, MajorAndMinor) {
  struct Case {
    Bytes version;
    int64_t major, minor;
  };
  const Case cases[] = {
      {"2.3.1", 2, 1}, {"1.10", 1, 10},  {"5", 0, 0},      {"", 0, 0},        {"2.0.5", 2, 5},
      {" 3.x", 3, 0},  {"-1.+7", -1, 7}, {"1a.2b", 1, 2}, {"v1.2", 0, 2},     {".9", 0, 9},
      {"7.", 7, 0},    {"2.3.0.7", 2, 7},  // the minor is taken after the last "."
  };
  for (const Case& c : cases) {
    EXPECT_EQ(versionMajor(c.version), c.major) << c.version;
    EXPECT_EQ(versionMinor(c.version), c.minor) << c.version;
  }
}

TEST(VersionText, OlderVersion) {
  struct Case {
    Bytes a, b;
    bool older;
  };
  const Case cases[] = {
      {"1.9", "1.10", true},  {"1.10", "1.10", false}, {"1.10", "1.9", false}, {"5", "0.1", true},
      {"1.9", "2.0", true},   {"2.0", "1.10", false},  {"1.2", "1.10", true},  {"1.0", "2.0.5", true},
      {"2.4", "2.0.5", true}, {"2.6", "2.0.5", false},  {"", "", false},        {"", "0.1", true},
      {"1.0", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOlderVersion(c.a, c.b), c.older) << c.a << " vs " << c.b;
}

TEST(VersionText, FullPath) {
  struct Case {
    Bytes path;
    bool full;
  };
  const Case cases[] = {
      {"C:\\a\\MoLan.exe", true}, {"c:/a.exe", true},     {"Z:\\", true},   {"C:a.exe", false},
      {"\\\\host\\share\\a.exe", false}, {"1:\\a", false}, {"", false},     {"MoLan.exe", false},
      {"ab:\\x", true},  // a letter first and ":\" anywhere
      {"墨澜:\\a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isFullPath(c.path), c.full) << c.path;
}

TEST(VersionText, TextBeforeFirstAndAfterLast) {
  struct Case {
    Bytes text, separator, before, after;
  };
  const Case cases[] = {
      {"1.2.3", ".", "1", "3"},
      {"abc", ".", "", ""},
      {"", ".", "", ""},
      {".", ".", "", ""},
      {"a<||||>b<||||>c", "<||||>", "a", "c"},
      {"a.b", "", "", ""},
      // 0x81 0x2E is one GBK character whose second byte is ".": not a separator.
      {"x\x81.y.z", ".", "x\x81.y", "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textBeforeFirst(c.text, c.separator), c.before) << c.text;
    EXPECT_EQ(textAfterLast(c.text, c.separator), c.after) << c.text;
  }
}

}  // namespace
}  // namespace molan
