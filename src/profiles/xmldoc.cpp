/*
 * Reads and writes the small XML dialect of profile files. parse runs a Parser over raw bytes: it
 * first looks for control bytes, then builds a tree of Elements that hold names, byte text,
 * children and start lines. Attributes are checked and dropped, comments, processing instructions
 * and a DOCTYPE are skipped, and references are decoded. Text stays as bytes, and character
 * references above ASCII go through codepage. write emits a declaration and then the tree,
 * indented four spaces per level with CR LF line ends, escaping leaf text so that control bytes
 * survive the reader's binary check and line-end folding.
 */
#include "profiles/xmldoc.h"

#include <cstring>

#include "base/codepage.h"

namespace gx::xml {

namespace {

// The root is depth 0, so 65 nested levels are accepted.
constexpr int kMaxDepth = 64;

// Only these four count as blanks; other whitespace such as a vertical tab is a control byte and
// marks the file as binary.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes that can never be in a text file of ours.
bool isControl(uchar c) { return c < 0x20 && c != '\t' && c != '\r' && c != '\n'; }

// Names are taken loosely: anything up to a blank or a markup character, so
// "1-1-password" and 8-bit names pass.
bool isNameByte(uchar c) { return c > 0x20 && c != 0x7F && !std::strchr("<>/=?!\"'&;", c); }

// Folds ASCII letters only; 8-bit bytes must match exactly.
uchar asciiLower(uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + 32) : c; }

bool sameNameIgnoringCase(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (asciiLower(uchar(a[i])) != asciiLower(uchar(b[i]))) return false;
  return true;
}

// An element with children writes only its children, and its own text is dropped. A leaf with
// empty text becomes "<name/>". Names are written without escaping.
void writeElement(QByteArray& out, const Element& e, int level) {
  const QByteArray indent(level * 4, ' ');
  out += indent;
  out += '<';
  out += e.name;
  if (!e.children.empty()) {
    out += ">\r\n";
    for (const Element& c : e.children) writeElement(out, c, level + 1);
    out += indent + "</" + e.name + ">\r\n";
  } else if (e.text.isEmpty()) {
    out += "/>\r\n";
  } else {
    out += '>' + escapeText(e.text) + "</" + e.name + ">\r\n";
  }
}

class Parser {
 public:
  // Keeps a reference to bytes, which must outlive the parser; run may lower end_ to the first
  // control byte.
  explicit Parser(const QByteArray& bytes) : s_(bytes), end_(bytes.size()) {}

  std::optional<Document> run(ParseError* error) {
    // Binary data is found before parsing; the parse then stops there, so
    // the message can still name the element that holds it.
    qsizetype bad = -1;
    for (qsizetype i = 0; i < s_.size(); ++i)
      if (isControl(uchar(s_[i]))) {
        bad = i;
        break;
      }
    if (bad >= 0) end_ = bad;

    Document doc;
    const bool ok = document(doc);
    // The binary-data message wins when the shortened parse succeeded or stopped at or past that
    // byte; an earlier, unrelated error is reported as it is.
    if (bad >= 0 && (ok || failAt_ >= bad)) {
      // A second parser counts lines from the start up to the byte, wherever the main parse
      // stopped.
      Parser counter(s_);
      counter.advance(bad);
      err_.line = counter.line_;
      err_.reason = QStringLiteral("binary data (byte 0x%1), not a text file")
                        .arg(QString::asprintf("%02X", unsigned(uchar(s_[bad]))));
      if (ok) err_.element.clear();
      if (error) *error = err_;
      return std::nullopt;
    }
    if (!ok) {
      if (error) *error = err_;
      return std::nullopt;
    }
    return doc;
  }

 private:
  // Compares with end_, not the buffer size, so nothing after a control byte is ever parsed.
  [[nodiscard]] bool atEnd() const { return p_ >= end_; }
  // Reading past end_ gives '\0', which is not a blank, a name byte or markup.
  [[nodiscard]] char peek(qsizetype k = 0) const { return p_ + k < end_ ? s_[p_ + k] : '\0'; }
  [[nodiscard]] bool startsWith(const char* lit) const {
    const qsizetype n = qsizetype(std::strlen(lit));
    return p_ + n <= end_ && std::memcmp(s_.constData() + p_, lit, size_t(n)) == 0;
  }
  // Searches only from p_ up to end_; returns -1 when the literal is not there.
  [[nodiscard]] qsizetype find(const char* lit) const {
    const qsizetype at = QByteArrayView(s_).first(end_).indexOf(QByteArrayView(lit), p_);
    return at;
  }

  // Moves on n bytes, counting lines (LF, CR LF or a lone CR end a line).
  void advance(qsizetype n) {
    // "a\r\nb\rc" ends two lines, since CR LF is counted once at its LF.
    for (; n > 0 && p_ < s_.size(); --n, ++p_) {
      const char c = s_[p_];
      if (c == '\n' || (c == '\r' && (p_ + 1 >= s_.size() || s_[p_ + 1] != '\n'))) ++line_;
    }
  }

  bool fail(const QString& reason) {
    // Only the first failure is recorded; later calls during unwinding keep its position, line and
    // element.
    if (!failed_) {
      failed_ = true;
      failAt_ = p_;
      err_.line = line_;
      // Names the innermost element still open.
      err_.element = open_.empty() ? QByteArray() : open_.back();
      err_.reason = reason;
    }
    return false;
  }

  bool skipBlanks() {
    const qsizetype from = p_;
    while (!atEnd() && isBlank(peek())) advance(1);
    return p_ > from;
  }

  // May return empty bytes; every caller treats that as an error.
  QByteArray name() {
    const qsizetype from = p_;
    while (!atEnd() && isNameByte(uchar(peek()))) advance(1);
    return s_.mid(from, p_ - from);
  }

  bool skipPast(const char* terminator, const QString& what) {
    const qsizetype at = find(terminator);
    if (at < 0) return fail(QStringLiteral("%1 is not closed").arg(what));
    // Leaves p_ just past the terminator.
    advance(at + qsizetype(std::strlen(terminator)) - p_);
    return true;
  }

  // Comments, processing instructions and a DOCTYPE outside the root.
  bool misc(bool beforeRoot) {
    for (;;) {
      skipBlanks();
      if (startsWith("<!--")) {
        if (!skipPast("-->", QStringLiteral("a comment"))) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>", QStringLiteral("a processing instruction"))) return false;
      } else if (beforeRoot && startsWith("<!DOCTYPE")) {
        // A DOCTYPE with an internal subset is skipped to the first ']' and then needs '>'; a
        // DOCTYPE without one ends at the first '>'.
        const qsizetype close = find(">"), bracket = find("[");
        if (close < 0) return fail(QStringLiteral("the DOCTYPE is not closed"));
        if (bracket >= 0 && bracket < close) {
          if (!skipPast("]", QStringLiteral("the DOCTYPE"))) return false;
          skipBlanks();
          if (peek() != '>') return fail(QStringLiteral("'>' expected after the DOCTYPE"));
          advance(1);
        } else {
          advance(close + 1 - p_);
        }
      } else {
        return true;
      }
    }
  }

  bool document(Document& doc) {
    if (s_.isEmpty()) return fail(QStringLiteral("the file is empty"));
    // A UTF-8 byte-order mark is skipped; the text is not recoded.
    if (startsWith("\xEF\xBB\xBF")) advance(3);
    // "<?xml-stylesheet" is not a declaration, because '-' follows "<?xml"; it is skipped later as
    // a processing instruction.
    if (startsWith("<?xml") && (isBlank(peek(5)) || peek(5) == '?')) {
      if (!skipPast("?>", QStringLiteral("the XML declaration"))) return false;
    }
    if (!misc(true)) return false;
    if (atEnd()) return fail(QStringLiteral("there is no root element"));
    if (peek() != '<' || !isNameByte(uchar(peek(1))))
      return fail(QStringLiteral("this is not an XML file: unexpected text before the root element"));
    if (!element(doc.root, 0)) return false;
    if (!misc(false)) return false;
    if (!atEnd()) return fail(QStringLiteral("unexpected content after the end of the root element"));
    return true;
  }

  bool element(Element& e, int depth) {
    if (depth > kMaxDepth) return fail(QStringLiteral("elements are nested too deeply"));
    e.line = line_;
    advance(1);  // '<'
    e.name = name();
    if (e.name.isEmpty()) return fail(QStringLiteral("an element name is missing after '<'"));
    open_.push_back(e.name);
    std::vector<QByteArray> attributes;
    for (;;) {
      const bool blank = skipBlanks();
      if (atEnd()) return fail(QStringLiteral("the start tag <%1> is not closed").arg(QString::fromLatin1(e.name)));
      if (startsWith("/>")) {
        advance(2);
        open_.pop_back();
        return true;
      }
      if (peek() == '>') {
        advance(1);
        break;
      }
      // A blank must come before each attribute, so "<a b='1'c='2'>" fails at c. Only names are
      // kept, to catch duplicates.
      const QByteArray attr = blank ? name() : QByteArray();
      if (attr.isEmpty())
        return fail(QStringLiteral("unexpected character '%1' in the start tag").arg(QChar::fromLatin1(peek())));
      for (const QByteArray& a : attributes)
        if (a == attr) return fail(QStringLiteral("the attribute %1 is given twice").arg(QString::fromLatin1(attr)));
      attributes.push_back(attr);
      skipBlanks();
      if (peek() != '=')
        return fail(QStringLiteral("'=' expected after the attribute %1").arg(QString::fromLatin1(attr)));
      advance(1);
      skipBlanks();
      const char quote = peek();
      if (quote != '"' && quote != '\'') return fail(QStringLiteral("a quoted attribute value is expected"));
      advance(1);
      // A value may hold any bytes but '<' up to its matching quote; references in it are not
      // checked.
      while (!atEnd() && peek() != quote) {
        if (peek() == '<') return fail(QStringLiteral("'<' inside an attribute value"));
        advance(1);
      }
      if (atEnd()) return fail(QStringLiteral("an attribute value is not closed"));
      advance(1);
    }
    return content(e, depth);
  }

  bool content(Element& e, int depth) {
    for (;;) {
      // end_ may be the first control byte, so this also covers binary data inside an element.
      if (atEnd())
        return fail(
            QStringLiteral("the file ends inside <%1> opened on line %2").arg(QString::fromLatin1(e.name)).arg(e.line));
      const char c = peek();
      if (c == '<') {
        if (startsWith("</")) {
          advance(2);
          const QByteArray closing = name();
          skipBlanks();
          if (peek() != '>')
            return fail(QStringLiteral("'>' expected to end the tag </%1>").arg(QString::fromLatin1(closing)));
          // End tags compare byte for byte, with letter case, unlike Element::child.
          if (closing != e.name)
            return fail(QStringLiteral("the end tag </%1> does not match <%2> opened on line %3")
                            .arg(QString::fromLatin1(closing), QString::fromLatin1(e.name))
                            .arg(e.line));
          advance(1);
          open_.pop_back();
          return true;
        }
        if (startsWith("<!--")) {
          if (!skipPast("-->", QStringLiteral("a comment"))) return false;
        } else if (startsWith("<![CDATA[")) {
          advance(9);
          const qsizetype close = find("]]>");
          if (close < 0) return fail(QStringLiteral("a CDATA section is not closed"));
          // CDATA content is taken as is, apart from the line-end folding in appendText.
          appendText(e.text, close);
          advance(3);
        } else if (startsWith("<?")) {
          if (!skipPast("?>", QStringLiteral("a processing instruction"))) return false;
        } else if (isNameByte(uchar(peek(1)))) {
          e.children.emplace_back();
          if (!element(e.children.back(), depth + 1)) return false;
        } else {
          return fail(QStringLiteral("a stray '<' in the text"));
        }
      } else if (c == '&') {
        if (!reference(e.text)) return false;
      } else {
        // All text goes into e.text, including the blanks between child elements.
        qsizetype stop = p_;
        while (stop < end_ && s_[stop] != '<' && s_[stop] != '&') ++stop;
        appendText(e.text, stop);
      }
    }
  }

  // Text up to index stop, with CR LF and lone CR turned into LF.
  void appendText(QByteArray& text, qsizetype stop) {
    // "a\r\nb\rc" becomes "a\nb\nc".
    while (p_ < stop) {
      const char c = s_[p_];
      if (c == '\r') {
        if (p_ + 1 >= stop || s_[p_ + 1] != '\n') text += '\n';
      } else {
        text += c;
      }
      advance(1);
    }
  }

  bool reference(QByteArray& text) {
    const qsizetype semi = find(";");
    // The ';' must be within 12 bytes of the '&'; "&amp;" has it 4 bytes on, while "a & b" with no
    // ';' nearby fails.
    if (semi < 0 || semi - p_ > 12) return fail(QStringLiteral("a bare '&' in the text (write &amp;)"));
    const QByteArray ref = s_.mid(p_ + 1, semi - p_ - 1);
    static const struct {
      const char* name;
      char ch;
    } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& n : kNamed)
      if (ref == n.name) {
        text += n.ch;
        advance(semi + 1 - p_);
        return true;
      }
    if (ref.startsWith('#')) {
      bool ok = false;
      // Only a lower-case "#x" means hex; "&#X41;" fails because "X41" is not decimal.
      const uint cp = ref.startsWith("#x") ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
      // Control characters 1 to 31 as well: the writer puts texts' control
      // bytes this way, since raw ones would read as binary data.
      const bool valid =
          ok && ((cp >= 0x1 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF));
      if (!valid)
        return fail(QStringLiteral("the character reference &%1; is not valid").arg(QString::fromLatin1(ref)));
      // "&#x0D;" gives the byte 0x0D, the form escapeText writes for a CR.
      if (cp < 0x80) {
        text += char(cp);
      } else {
        const char32_t c32 = cp;
        text += codepage::fromUnicode(QString::fromUcs4(&c32, 1));
      }
      advance(semi + 1 - p_);
      return true;
    }
    return fail(QStringLiteral("the entity &%1; is unknown").arg(QString::fromLatin1(ref)));
  }

  const QByteArray& s_;
  qsizetype end_;
  qsizetype p_ = 0;
  int line_ = 1;
  // Stack of open element names, used to name the innermost one in an error.
  std::vector<QByteArray> open_;
  bool failed_ = false;
  qsizetype failAt_ = 0;
  ParseError err_;
};

}  // namespace

// The returned reference is valid only until the next element is added to the same children
// vector.
Element& Element::add(const QByteArray& childName, const QByteArray& childText) {
  children.push_back(Element{childName, childText, {}, 0});
  return children.back();
}

// Returns the first child whose name matches, ignoring ASCII letter case, or nullptr if none does.
const Element* Element::child(QByteArrayView childName) const {
  for (const Element& c : children)
    if (sameNameIgnoringCase(c.name, childName)) return &c;
  return nullptr;
}

// "a<b\r" becomes "a&lt;b&#x0D;", and byte 0x01 becomes "&#x01;"; bytes of 0x80 and above pass
// raw.
QByteArray escapeText(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        // Tab and LF stand as they are; any other control byte as a
        // reference: the reader takes a raw one for binary data, and a raw
        // CR for a line end (a packet's CR must come back as CR).
        if (uchar(c) < 0x20 && c != '\t' && c != '\n')
          out += "&#x" + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0') + ';';
        else
          out += c;
    }
  }
  return out;
}

QByteArray write(const Document& doc) {
  QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  writeElement(out, doc.root, 0);
  return out;
}

// Returns the tree, or nullopt after filling error when error is not null.
std::optional<Document> parse(const QByteArray& bytes, ParseError* error) { return Parser(bytes).run(error); }

}  // namespace gx::xml
