// The XML document layer: the writer's exact form, what the reader accepts
// and refuses, and where it says the trouble is.
#include <QtTest>

#include "base/codepage.h"
#include "profiles/xmldoc.h"

using gx::xml::Document;
using gx::xml::Element;
using gx::xml::ParseError;

class TstXmlDoc : public QObject {
  Q_OBJECT
 private slots:
  void writerForm();
  void writerEscapes_data();
  void writerEscapes();
  void eightBitTextRoundTrips();
  void everyByteRoundTrips();
  void readerAccepts_data();
  void readerAccepts();
  void readerRefuses_data();
  void readerRefuses();
  void childLookupIgnoresLetterCase();
  void elementLinesCountEveryLineEnd();
};

// Pins the writer's exact bytes: the declaration names utf-8, every line ends in CRLF, each
// nesting level indents four spaces, and an element with empty text such as 1-2-DeviceId becomes a
// self-closing tag. Names that begin with a digit are written as they are.
void TstXmlDoc::writerForm() {
  Document doc;
  doc.root.name = "MyRoot";
  Element& s = doc.root.add("systeminf");
  s.add("1-1-password", "1234");
  s.add("1-2-DeviceId", "");
  s.add("xml_cbb6", "-1");
  const QByteArray want =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<MyRoot>\r\n"
      "    <systeminf>\r\n"
      "        <1-1-password>1234</1-1-password>\r\n"
      "        <1-2-DeviceId/>\r\n"
      "        <xml_cbb6>-1</xml_cbb6>\r\n"
      "    </systeminf>\r\n"
      "</MyRoot>\r\n";
  QCOMPARE(gx::xml::write(doc), want);
}

// Each row gives the text stored, the exact bytes expected between <k> and </k>, and the text the
// reader returns. The "entity text" row shows that an ampersand is escaped even when the text
// already looks like an entity, so "&amp;" reads back as itself.
void TstXmlDoc::writerEscapes_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("written");
  QTest::addColumn<QByteArray>("readBack");
  QTest::newRow("markup") << QByteArray("<a href=\"x\">&'</a>")
                          << QByteArray("&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;")
                          << QByteArray("<a href=\"x\">&'</a>");
  // A CR is written as &#x0D; while LF stays raw, and the reader turns the reference back into a
  // CR. This is how CRLF survives, whereas raw CRs in a file are folded to LF (see readerAccepts).
  QTest::newRow("crlf") << QByteArray("one\r\ntwo") << QByteArray("one&#x0D;\ntwo") << QByteArray("one\r\ntwo");
  QTest::newRow("lone cr") << QByteArray("one\rtwo\r") << QByteArray("one&#x0D;two&#x0D;") << QByteArray("one\rtwo\r");
  QTest::newRow("blanks kept") << QByteArray("  x  ") << QByteArray("  x  ") << QByteArray("  x  ");
  QTest::newRow("entity text") << QByteArray("&amp;") << QByteArray("&amp;amp;") << QByteArray("&amp;");
  // Control bytes other than tab and LF are written as two-digit hex references, for example 0x1F
  // as &#x1F;. Tab and LF pass through unchanged.
  QTest::newRow("control bytes") << QByteArray("a\x01\x08\x0B\x0C\x0E\x1F\tz\n")
                                 << QByteArray("a&#x01;&#x08;&#x0B;&#x0C;&#x0E;&#x1F;\tz\n")
                                 << QByteArray("a\x01\x08\x0B\x0C\x0E\x1F\tz\n");
}

void TstXmlDoc::writerEscapes() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, written);
  QFETCH(QByteArray, readBack);
  Document doc;
  doc.root.name = "r";
  doc.root.add("k", text);
  const QByteArray bytes = gx::xml::write(doc);
  // Checks the escaped text in place, with its four-space indent and CRLF, and prints the whole
  // written file if it is not found.
  QVERIFY2(bytes.contains("    <k>" + written + "</k>\r\n"), bytes.constData());
  ParseError err;
  // parse yields a value that tests false on failure and fills err. Otherwise it is dereferenced
  // to reach the document.
  const auto back = gx::xml::parse(bytes, &err);
  QVERIFY2(back, qPrintable(err.reason));
  QCOMPARE(back->root.child("k")->text, readBack);
}

void TstXmlDoc::eightBitTextRoundTrips() {
  // Every byte a text can hold passes through unchanged, whatever the declaration says.
  QByteArray all;
  // The loop starts at 0x20, so no byte here needs a character reference. A tab and the code-page
  // bytes of a Chinese text are added on top of the 8-bit range.
  for (int b = 0x20; b <= 0xFF; ++b) all += char(b);
  all += '\t';
  all += gx::codepage::fromUnicode(QStringLiteral("温度报警"));
  Document doc;
  doc.root.name = "MyRoot";
  doc.root.add("systeminf").add("1-8-DeviceName", all);
  // The ParseError pointer may be left out when the test only needs success or failure.
  const auto back = gx::xml::parse(gx::xml::write(doc));
  QVERIFY(back);
  // firstChild() is systeminf, the root's only child.
  QCOMPARE(back->root.firstChild()->child("1-8-DeviceName")->text, all);
}

void TstXmlDoc::everyByteRoundTrips() {
  // 0x01 to 0xFF in one text: the control bytes (CR too) come back from
  // their references, the rest stand as they are.
  QByteArray all;
  // The loop starts at 0x01 because a NUL byte is refused by the reader ("binary inside a key" in
  // readerRefuses).
  for (int b = 0x01; b <= 0xFF; ++b) all += char(b);
  Document doc;
  doc.root.name = "MyRoot";
  doc.root.add("systeminf").add("1-8-DeviceName", all);
  ParseError err;
  const auto back = gx::xml::parse(gx::xml::write(doc), &err);
  QVERIFY2(back, qPrintable(err.reason));
  QCOMPARE(back->root.firstChild()->child("1-8-DeviceName")->text, all);
}

// Each row gives a whole file, a key looked up in the root's first child, and the text that key
// must hold.
void TstXmlDoc::readerAccepts_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("text");
  const QByteArray gbkZhong = gx::codepage::fromUnicode(QStringLiteral("中"));
  QTest::newRow("plain, LF only")
      << QByteArray("<?xml version=\"1.0\"?>\n<MyRoot>\n<s>\n<1-2-DeviceId>7</1-2-DeviceId>\n</s>\n</MyRoot>\n")
      << QByteArray("1-2-DeviceId") << QByteArray("7");
  // There is no declaration and no line end at all, yet the file is still accepted.
  QTest::newRow("no declaration, one line")
      << QByteArray("<MyRoot><s><a>x</a></s></MyRoot>") << QByteArray("a") << QByteArray("x");
  // A UTF-8 byte-order mark before the declaration is skipped.
  QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><r><s><a>x</a></s></r>")
                                   << QByteArray("a") << QByteArray("x");
  // Comments and processing instructions are accepted before, inside and after the root. Inside a
  // text they drop out and the pieces either side are joined, so "x<!-- y -->z" reads as "xz".
  QTest::newRow("comments, PI, doctype") << QByteArray(
                                                "<?xml version=\"1.0\"?><!-- saved --><!DOCTYPE r><?pi x?><r><s><!-- c "
                                                "--><a>x<!-- y -->z</a><?p?></s></r><!-- end -->\r\n")
                                         << QByteArray("a") << QByteArray("xz");
  // A DOCTYPE with a bracketed internal subset is skipped whole.
  QTest::newRow("doctype with subset") << QByteArray("<!DOCTYPE r [ <!ELEMENT r ANY> ]><r><s><a>x</a></s></r>")
                                       << QByteArray("a") << QByteArray("x");
  // Attributes are parsed in either quote style and with blanks around '=', but they are not kept.
  QTest::newRow("attributes ignored") << QByteArray("<r v='1'><s a=\"b\" c = 'd'><a id=\"9\">x</a></s></r>")
                                      << QByteArray("a") << QByteArray("x");
  // CDATA content is taken literally and joined with the text that follows, giving "<&>!".
  QTest::newRow("cdata") << QByteArray("<r><s><a><![CDATA[<&>]]>!</a></s></r>") << QByteArray("a")
                         << QByteArray("<&>!");
  // Decimal and hex references are resolved. A reference beyond ASCII comes back as the code-page
  // bytes that codepage::fromUnicode gives for that character, not as UTF-8.
  QTest::newRow("character references") << QByteArray("<r><s><a>&#65;&#x42;&#20013;</a></s></r>") << QByteArray("a")
                                        << QByteArray("AB") + gbkZhong;
  // Files written before CR became a reference hold raw line ends in texts.
  QTest::newRow("raw CR LF and lone CR in text")
      << QByteArray("<r><s><a>one\r\ntwo\rthree</a></s></r>") << QByteArray("a") << QByteArray("one\ntwo\nthree");
  // Both reference forms give a raw CR: "x&#x0D;&#13;y" reads as x, CR, CR, y. Only raw line ends
  // are folded to LF.
  QTest::newRow("CR as reference") << QByteArray("<r><s><a>x&#x0D;&#13;y</a></s></r>") << QByteArray("a")
                                   << QByteArray("x\r\ry");
  // Blanks between the end tag's name and '>' are allowed.
  QTest::newRow("blank in end tag") << QByteArray("<r><s><a>x</a  ></s></r>") << QByteArray("a") << QByteArray("x");
  // Three empty forms are accepted. Looking up c checks the "<c />" form with a blank, and its
  // text is an empty QByteArray.
  QTest::newRow("empty element forms") << QByteArray("<r><s><a></a><b/><c /></s></r>") << QByteArray("c")
                                       << QByteArray();
}

void TstXmlDoc::readerAccepts() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, text);
  ParseError err;
  const auto doc = gx::xml::parse(file, &err);
  // On failure the message shows the line and reason the parser reported.
  QVERIFY2(doc, qPrintable(QStringLiteral("line %1: %2").arg(err.line).arg(err.reason)));
  // The settings element is taken by position, whatever its name (s or systeminf).
  const Element* settings = doc->root.firstChild();
  QVERIFY(settings);
  const Element* e = settings->child(key);
  QVERIFY(e);
  QCOMPARE(e->text, text);
}

// Each row gives a file, the 1-based line of the error, the element open or being read there
// (empty outside the root), and a fragment the reason must contain.
void TstXmlDoc::readerRefuses_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("line");
  QTest::addColumn<QByteArray>("element");
  QTest::addColumn<QString>("reason");
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MyRoot>\r\n    <systeminf>\r\n";
  QTest::newRow("empty") << QByteArray() << 1 << QByteArray() << "empty";
  QTest::newRow("not xml") << QByteArray("hello\r\n") << 1 << QByteArray() << "not an XML file";
  QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>\r\n") << 2 << QByteArray()
                                      << "no root element";
  // An end tag must match its start tag exactly in letter case, although child() lookup ignores
  // case.
  QTest::newRow("end tag of other case") << head + "        <1-2-DeviceId>7</1-2-deviceid>\r\n"
                                         << 4 << QByteArray("1-2-DeviceId") << "does not match";
  QTest::newRow("bare ampersand") << head + "        <a>1</a>\r\n        <1-8-DeviceName>R & D</1-8-DeviceName>\r\n"
                                  << 5 << QByteArray("1-8-DeviceName") << "&amp;";
  QTest::newRow("unknown entity") << head + "        <a>&nbsp;</a>\r\n" << 4 << QByteArray("a") << "&nbsp;";
  QTest::newRow("bad character reference") << head + "        <a>&#0;</a>\r\n" << 4 << QByteArray("a") << "&#0;";
  QTest::newRow("file cut short") << head + "        <a>1</a>\r\n"
                                  << 5 << QByteArray("systeminf") << "ends inside <systeminf>";
  QTest::newRow("unclosed start tag") << head + "        <a\r\n" << 5 << QByteArray("a") << "not closed";
  QTest::newRow("two roots") << QByteArray("<r/>\r\n<r/>") << 2 << QByteArray() << "after the end of the root";
  QTest::newRow("text after root") << QByteArray("<r></r>x") << 1 << QByteArray() << "after the end of the root";
  QTest::newRow("stray less-than") << head + "        <a>1 < 2</a>\r\n" << 4 << QByteArray("a") << "stray";
  QTest::newRow("unclosed comment") << head + "<!-- \r\n" << 4 << QByteArray("systeminf") << "comment";
  // A repeated attribute is refused even though attributes are otherwise ignored.
  QTest::newRow("duplicate attribute") << QByteArray("<r a='1' a='2'/>") << 1 << QByteArray("r") << "twice";
  // The root and 100 nested <a> tags on one line exceed the nesting limit, and the innermost a is
  // named.
  QTest::newRow("nested too deep") << QByteArray("<r>") + QByteArray("<a>").repeated(100) << 1 << QByteArray("a")
                                   << "too deeply";
  QByteArray nul = head + "        <1-2-DeviceId>12";
  nul += '\0';
  nul += "3</1-2-DeviceId>\r\n    </systeminf>\r\n</MyRoot>\r\n";
  QTest::newRow("binary inside a key") << nul << 4 << QByteArray("1-2-DeviceId") << "binary data (byte 0x00)";
  // A binary header is reported as "not an XML file" rather than as binary data.
  QTest::newRow("binary header") << QByteArray("\x89PNG\r\n\x1A\n") << 1 << QByteArray() << "not an XML file";
  QTest::newRow("binary after the end") << QByteArray("<r/>\r\n\r\n\x01") << 3 << QByteArray()
                                        << "binary data (byte 0x01)";
}

void TstXmlDoc::readerRefuses() {
  QFETCH(QByteArray, file);
  QFETCH(int, line);
  QFETCH(QByteArray, element);
  QFETCH(QString, reason);
  ParseError err;
  // Parsing must fail. The reason need only contain the fragment, while line and element must
  // match exactly.
  QVERIFY(!gx::xml::parse(file, &err));
  QVERIFY2(err.reason.contains(reason), qPrintable(err.reason));
  QCOMPARE(err.line, line);
  QCOMPARE(err.element, element);
}

// child() returns the first element whose name matches ignoring ASCII case, and null when there is
// none. A longer name such as rest_1_smspc does not match by prefix.
void TstXmlDoc::childLookupIgnoresLetterCase() {
  const auto doc = gx::xml::parse("<r><s><Rest_1_SMSP>first</Rest_1_SMSP><rest_1_smsp>second</rest_1_smsp></s></r>");
  QVERIFY(doc);
  const Element* s = doc->root.firstChild();
  QCOMPARE(s->child("REST_1_SMSP")->text, QByteArray("first"));  // the first of equal names
  QCOMPARE(s->child("rest_1_smsp")->text, QByteArray("first"));
  QVERIFY(!s->child("rest_1_smspc"));
  // Letter case folding is ASCII only: 8-bit bytes of a name compare exactly.
  const auto gbk = gx::xml::parse("<r><s><\xC1\xAA>x</\xC1\xAA></s></r>");
  QVERIFY(gbk);
  // \xC1 and \xE1 differ by 0x20, like an ASCII letter pair, yet they are not folded together.
  QVERIFY(gbk->root.firstChild()->child("\xC1\xAA"));
  QVERIFY(!gbk->root.firstChild()->child("\xE1\xAA"));
}

void TstXmlDoc::elementLinesCountEveryLineEnd() {
  const auto doc = gx::xml::parse("<r>\r\n<s>\r<a/>\n\r\n<b/></s></r>");
  QVERIFY(doc);
  const Element* s = doc->root.firstChild();
  // An element's line is where its start tag begins, counted from 1.
  QCOMPARE(doc->root.line, 1);
  QCOMPARE(s->line, 2);
  QCOMPARE(s->child("a")->line, 3);
  QCOMPARE(s->child("b")->line, 5);
}

QTEST_GUILESS_MAIN(TstXmlDoc)
#include "tst_xmldoc.moc"
