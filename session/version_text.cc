#include "session/version_text.h"

#include "link/fields.h"

namespace molan {

Bytes shortVersionForm(BytesView version) {
  const std::vector<Bytes> parts = splitText(version, ".");
  if (parts.size() != 4) return Bytes(version);
  return parts[0] + "." + parts[1];
}

int64_t versionMajor(BytesView version) { return parseLeadingInt(textBeforeFirst(version, ".")); }
int64_t versionMinor(BytesView version) { return parseLeadingInt(textAfterLast(version, ".")); }

bool isOlderVersion(BytesView a, BytesView b) {
  const int64_t majorA = versionMajor(a), majorB = versionMajor(b);
  if (majorA != majorB) return majorA < majorB;
  return versionMinor(a) < versionMinor(b);
}

bool isFullPath(BytesView path) {
  if (path.empty()) return false;
  const char first = path[0];
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return letter && (path.find(":\\") != BytesView::npos || path.find(":/") != BytesView::npos);
}

Bytes textBeforeFirst(BytesView text, BytesView separator) {
  if (separator.empty()) return {};
  const size_t at = gbkFind(text, separator);
  return at == BytesView::npos ? Bytes() : Bytes(text.substr(0, at));
}

Bytes textAfterLast(BytesView text, BytesView separator) {
  if (separator.empty()) return {};
  size_t last = BytesView::npos;
  for (size_t at = gbkFind(text, separator); at != BytesView::npos;
       at = gbkFind(text, separator, at + separator.size())) {
    last = at;
  }
  return last == BytesView::npos ? Bytes() : Bytes(text.substr(last + separator.size()));
}

}  // namespace molan
