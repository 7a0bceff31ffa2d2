#include "server/testing/table_pictures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/testing/server_process.h"

namespace molan::server::testing {
namespace {

// Width of `text` at `pointSize`, on the generous side: ASCII ~0.6 em, the rest 1 em.
int textWidth(const std::string& text, int pointSize) {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    width += c < 0x80 ? pointSize * 6 / 10 : pointSize;
    i += n;
  }
  return width;
}

const Merge* mergeAt(const TableSpec& spec, int r, int c) {
  for (const Merge& m : spec.merges) {
    if (r >= m.row && r < m.row + m.rowSpan && c >= m.col && c < m.col + m.colSpan) return &m;
  }
  return nullptr;
}

Bytes runConvert(std::vector<std::string> args, const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("convert", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Bytes bytes;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

}  // namespace

RenderedTable renderTable(const TableSpec& spec) {
  const int rows = static_cast<int>(spec.cells.size()), cols = static_cast<int>(spec.cells.front().size());
  std::vector<int> widths(cols, 2 * spec.pointSize);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Merge* m = mergeAt(spec, r, c);
      if (m && m->colSpan > 1) continue;
      widths[c] = std::max(widths[c], textWidth(spec.cells[r][c], spec.pointSize));
    }
  }
  const int rowHeight = spec.pointSize * 3 / 2 + 2 * (spec.padding / 2);
  const int left = 20, top = spec.title.empty() ? 20 : 20 + 3 * spec.pointSize;
  std::vector<int> xs{left}, ys;
  for (int w : widths) xs.push_back(xs.back() + w + 2 * spec.padding);
  for (int r = 0; r <= rows; ++r) ys.push_back(top + r * rowHeight);
  const int width = xs.back() + 20, height = ys.back() + 20;

  const std::string dir = makeTempDir();
  const std::string path = dir + "/table.png";
  std::vector<std::string> args = {"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "xc:white",
                                   "-font", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                   "-pointsize", std::to_string(spec.pointSize), "-fill", "black"};
  if (!spec.title.empty()) args.insert(args.end(), {"-annotate", "+20+" + std::to_string(20 + spec.pointSize), spec.title});
  RenderedTable out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Merge* m = mergeAt(spec, r, c);
      if (m && (m->row != r || m->col != c)) continue;
      const int rs = m ? m->rowSpan : 1, cs = m ? m->colSpan : 1;
      out.expected.push_back({r, c, rs, cs, spec.cells[r][c], {}});
      const std::string& text = spec.cells[r][c];
      if (text.empty()) continue;
      const int x = m && cs > 1 ? (xs[c] + xs[c + cs] - textWidth(text, spec.pointSize)) / 2 : xs[c] + spec.padding;
      const int y = (ys[r] + ys[r + rs]) / 2 + spec.pointSize * 35 / 100;
      args.insert(args.end(), {"-annotate", "+" + std::to_string(x) + "+" + std::to_string(y), text});
    }
  }
  if (spec.ruled) {
    args.insert(args.end(), {"-fill", "none", "-stroke", "black", "-strokewidth", "1"});
    auto line = [&](int x0, int y0, int x1, int y1) {
      args.insert(args.end(), {"-draw", "line " + std::to_string(x0) + "," + std::to_string(y0) + " " +
                                            std::to_string(x1) + "," + std::to_string(y1)});
    };
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        // A border inside a merged cell is not drawn.
        const bool inside = r > 0 && r < rows && mergeAt(spec, r - 1, c) && mergeAt(spec, r - 1, c) == mergeAt(spec, r, c);
        if (!inside) line(xs[c], ys[r], xs[c + 1], ys[r]);
      }
    }
    for (int c = 0; c <= cols; ++c) {
      for (int r = 0; r < rows; ++r) {
        const bool inside = c > 0 && c < cols && mergeAt(spec, r, c - 1) && mergeAt(spec, r, c - 1) == mergeAt(spec, r, c);
        if (!inside) line(xs[c], ys[r], xs[c], ys[r + 1]);
      }
    }
  }
  args.insert(args.end(), {"-type", "TrueColor", path});
  out.picture = runConvert(args, path);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

std::string describeCells(const std::vector<TableCell>& cells) {
  std::string out;
  for (const TableCell& c : cells) {
    out += std::to_string(c.row) + "," + std::to_string(c.col) + " " + std::to_string(c.rowSpan) + "x" +
           std::to_string(c.colSpan) + ": " + c.words + "\n";
  }
  return out;
}

double cellsExact(const std::vector<TableCell>& expected, const std::vector<TableCell>& got) {
  if (expected.empty()) return 1.0;
  int exact = 0;
  for (const TableCell& want : expected) {
    for (const TableCell& cell : got) {
      if (cell.row == want.row && cell.col == want.col && cell.rowSpan == want.rowSpan && cell.colSpan == want.colSpan &&
          cell.words == want.words) {
        ++exact;
        break;
      }
    }
  }
  return static_cast<double>(exact) / static_cast<double>(expected.size());
}

}  // namespace molan::server::testing
