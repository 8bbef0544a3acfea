// The persistence framework with classes of every property kind: nesting, lists, sets,
// change notification and the XML form.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QXmlStreamReader>

#include "AppTestSupport.h"
#include "BaseProj.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

enum TShade : uint8_t { shLight = 0, shDark = 1, shMixed = 2 };

// The smallest useful list item: one string property on top of what TProjObj brings. The tests put
// it into lists and read its caption to tell items apart.
class TItem : public TProjObj {
public:
  explicit TItem(TPersistent* parent = nullptr) : TProjObj(parent) {}
  std::string ClassName() const override { return "TItem"; }
  const TPropTable& Props() const override { return ClassProps(); }
  static const TPropTable& ClassProps() {
    // Built once at the first call and shared by all instances. Extend puts the base class's
    // properties in as well, and the virtual Props() lets base-class code reach this table through
    // a TPersistent.
    static const TPropTable table =
        props::Extend(TProjObj::ClassProps(), {props::String("Caption", &TItem::Caption, &TItem::SetCaption)});
    return table;
  }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value) {
    // An equal value returns before Changed(), so assigning the same caption again neither marks
    // the item modified nor notifies its parents.
    if (value == FCaption) return;
    FCaption = value;
    Changed();
  }

private:
  std::string FCaption;
};

// Names no item class: when a list is loaded, the element's name selects the class from the
// registered ones.
class TItemList : public TBaseObjList {
public:
  explicit TItemList(TPersistent* parent = nullptr) : TBaseObjList(parent) {}
  std::string ClassName() const override { return "TItemList"; }
};

class TInner : public TProjObj {
public:
  explicit TInner(TPersistent* parent = nullptr) : TProjObj(parent) {}
  std::string ClassName() const override { return "TInner"; }
  const TPropTable& Props() const override { return ClassProps(); }
  static const TPropTable& ClassProps() {
    // The names stand for bits from the lowest up: fA is bit 0, fB bit 1 and fC bit 2. A value of
    // 0b101 is therefore written as "fA,fC".
    static const TPropTable table = props::Extend(
        TProjObj::ClassProps(), {props::Int64("Big", &TInner::Big, &TInner::SetBig),
                                 props::Set("Flags", {"fA", "fB", "fC"}, &TInner::Flags, &TInner::SetFlags)});
    return table;
  }
  int64_t Big() const { return FBig; }
  void SetBig(int64_t value) {
    if (value == FBig) return;
    FBig = value;
    Changed();
  }
  int32_t Flags() const { return FFlags; }
  void SetFlags(int32_t value) {
    if (value == FFlags) return;
    FFlags = value;
    Changed();
  }

private:
  int64_t FBig = 0;
  int32_t FFlags = 0;
};

// The root object of these tests, with one property of each remaining kind plus a nested object
// and a list. It is the object that gets a settings file and is saved and loaded.
class TOuter : public TBaseConfig {
public:
  // The call belongs in this constructor's body. In a base constructor the virtual Props() would
  // not yet reach TOuter's table, and the unique_ptr members would be initialised afterwards and
  // lose their objects.
  explicit TOuter(TPersistent* parent = nullptr) : TBaseConfig(parent) { CreateObjectProps(); }
  std::string ClassName() const override { return "TOuter"; }
  const TPropTable& Props() const override { return ClassProps(); }
  static const TPropTable& ClassProps() {
    using C = TOuter;
    // Plain values go through getter and setter, while the Object entries point at the unique_ptr
    // members, which lets CreateObjectProps fill them. Picture has a name but no member behind it.
    // The enum names stand in the order of TShade's values, starting at 0.
    static const TPropTable table = props::Extend(
        TBaseConfig::ClassProps(),
        {props::Integer("Count", &C::Count, &C::SetCount), props::Bool("Flag", &C::Flag, &C::SetFlag),
         props::Enum("Shade", {"shLight", "shDark", "shMixed"}, &C::Shade, &C::SetShade),
         props::Float("Ratio", &C::Ratio, &C::SetRatio), props::WString("Title", &C::Title, &C::SetTitle),
         props::Object("Inner", &C::FInner), props::Object("Items", &C::FItems), props::ForeignObject("Picture")});
    return table;
  }
  int32_t Count() const { return FCount; }
  void SetCount(int32_t v) { Set(FCount, v); }
  bool Flag() const { return FFlag; }
  void SetFlag(bool v) { Set(FFlag, v); }
  TShade Shade() const { return FShade; }
  void SetShade(TShade v) { Set(FShade, v); }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { Set(FRatio, v); }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& v) { Set(FTitle, v); }
  TInner& Inner() { return *FInner; }
  TItemList& Items() { return *FItems; }
  // Counts the calls, so that a test can tell a completed load (one call) from an aborted one
  // (none).
  void AfterLoad() override { ++AfterLoadCalls; }
  int AfterLoadCalls = 0;

  std::unique_ptr<TInner> FInner;
  std::unique_ptr<TItemList> FItems;

private:
  template <class T>
  void Set(T& field, const T& value) {
    // The comparison is exact for doubles too, so the smallest difference in Ratio counts as a
    // change.
    if (field == value) return;
    field = value;
    Changed();
  }
  int32_t FCount = 0;
  bool FFlag = false;
  TShade FShade = shLight;
  double FRatio = 0;
  std::string FTitle;
};

class BaseProjTest : public ::testing::Test {
protected:
  // List items are created by class name during a load, so the name must be registered first. This
  // runs before each test and registers the same name again.
  void SetUp() override { RegisterProjClass<TItem>("TItem"); }
  testsupport::TTempDir FDir;
};

TEST_F(BaseProjTest, ConstructorGivesObjectPropertiesTheirObjectsWithThisParent) {
  TOuter outer;
  ASSERT_NE(outer.FInner, nullptr);
  ASSERT_NE(outer.FItems, nullptr);
  // The parent link is the path on which a change in a nested object climbs to the outer one.
  EXPECT_EQ(outer.Inner().Parent(), &outer);
  EXPECT_EQ(outer.Items().Parent(), &outer);
}

TEST_F(BaseProjTest, NestedObjectsListsAndEveryKindRoundTrip) {
  TOuter saved;
  saved.SetSettingsFile(FDir.File("outer.xml"));
  saved.SetCount(-42);
  saved.SetFlag(true);
  saved.SetShade(shMixed);
  saved.SetRatio(2.5);
  // The literal is split before the "e" because a hex escape takes in all hex digits that follow,
  // and "\x9Fe" would be one oversized character. The text mixes two-byte UTF-8 with characters
  // that XML must escape.
  saved.SetTitle("Gr\xC3\xBC\xC3\x9F" "e <&> \"x\"");
  // This is 2^53 + 1, which a double cannot hold. A path through floating point would bring back
  // ...992 in place of ...993.
  saved.Inner().SetBig(9007199254740993LL);
  saved.Inner().SetFlags(0b101);
  for (const char* caption : {"one", "two", "three"}) {
    auto item = std::make_unique<TItem>();
    item->SetCaption(caption);
    // The list takes ownership, so item is empty after the move.
    saved.Items().Add(std::move(item));
  }
  ASSERT_TRUE(saved.Save(false));

  // A fresh object starts with the defaults, so the values checked below can only come from the
  // file.
  TOuter loaded;
  loaded.SetSettingsFile(saved.SettingsFile());
  loaded.Load();
  ASSERT_TRUE(loaded.Loaded());
  EXPECT_EQ(loaded.Count(), -42);
  EXPECT_TRUE(loaded.Flag());
  EXPECT_EQ(loaded.Shade(), shMixed);
  EXPECT_DOUBLE_EQ(loaded.Ratio(), 2.5);
  EXPECT_EQ(loaded.Title(), saved.Title());
  EXPECT_EQ(loaded.Inner().Big(), 9007199254740993LL);
  EXPECT_EQ(loaded.Inner().Flags(), 0b101);
  ASSERT_EQ(loaded.Items().Count(), 3);
  EXPECT_EQ(static_cast<TItem*>(loaded.Items().Items(2))->Caption(), "three");
  EXPECT_EQ(loaded.Items().Items(1)->Parent(), &loaded.Items());
  EXPECT_EQ(loaded.AfterLoadCalls, 1);

  // Lists write one element per item named after its class; the set as member names.
  pugi::xml_document document;
  // pugixml reads the file directly here, because a round trip alone would also pass if saving and
  // loading shared the same mistake.
  ASSERT_TRUE(document.load_file(saved.SettingsFile().c_str()));
  const pugi::xml_node root = document.document_element();
  EXPECT_STREQ(root.child("Items").first_child().name(), "TItem");
  EXPECT_STREQ(root.child("Inner").child("Flags").text().get(), "fA,fC");
  EXPECT_FALSE(root.child("Picture")) << "foreign objects are not written";
}

TEST_F(BaseProjTest, SetTextsLoadByNameAndUnknownNamesLeaveTheSet) {
  struct TCase {
    const char* Text;
    int32_t Expected;
  };
  // Every case starts from 0b111, which separates "left alone" from "cleared" and "partly
  // applied". For "fA,fZ" the unknown fZ rejects the whole text and 0b111 stays; keeping just the
  // known name would give 0b001. Brackets, blanks and another letter case are accepted, and an
  // empty text clears the set.
  const TCase cases[] = {{"fA,fC", 0b101}, {"[fB, fC]", 0b110}, {"", 0}, {"fa", 0b001}, {"fA,fZ", 0b111}};
  for (const auto& c : cases) {
    TInner inner;
    inner.SetFlags(0b111);
    inner.SetPropText(*inner.FindProp("Flags"), c.Text);
    EXPECT_EQ(inner.Flags(), c.Expected) << c.Text;
  }
}

TEST_F(BaseProjTest, ChangesBubbleUpThroughListsAndObjects) {
  TOuter outer;
  int outerChanges = 0;
  outer.OnChange = [&](TPersistent&) { ++outerChanges; };
  outer.Items().Add(std::make_unique<TItem>());
  EXPECT_TRUE(outer.Modified());
  EXPECT_TRUE(outer.Items().Modified());
  // The list and its owner hold separate flags. Both are reset so that the checks below depend on
  // the caption change alone.
  outer.SetModified(false);
  outer.Items().SetModified(false);
  // Taken after the resets, so notifications they may have caused do not count.
  const int before = outerChanges;

  static_cast<TItem*>(outer.Items().Items(0))->SetCaption("new");
  EXPECT_TRUE(outer.Items().Modified());
  EXPECT_TRUE(outer.Modified());
  // The change passes from the item through the list to the outer object, yet the outer handler
  // runs once, not once per level.
  EXPECT_EQ(outerChanges, before + 1);

  outer.SetModified(false);
  outer.Inner().SetBig(5);
  EXPECT_TRUE(outer.Inner().Modified());
  EXPECT_TRUE(outer.Modified());
}

TEST_F(BaseProjTest, ListOperationsKeepOrderAndFreeDeletedItems) {
  TItemList list;
  for (const char* caption : {"a", "b", "c", "d"}) {
    auto item = std::make_unique<TItem>();
    item->SetCaption(caption);
    list.Add(std::move(item));
  }
  auto captions = [&] {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += static_cast<TItem*>(list.Items(i))->Caption();
    return text;
  };
  // Move takes the item out before it inserts: "abcd" without "a" is "bcd", and "a" at index 2
  // gives "bcad". Exchange then swaps the two ends to "dcab".
  list.Move(0, 2);
  EXPECT_EQ(captions(), "bcad");
  list.Exchange(0, 3);
  EXPECT_EQ(captions(), "dcab");
  EXPECT_EQ(list.Items(2)->Index(), 2);
  // The item removes itself from its list and is freed, so a pointer to it is dead afterwards.
  // Here "c" goes and the later items move up.
  list.Items(1)->Delete();
  EXPECT_EQ(captions(), "dab");
  list.Insert(1, std::make_unique<TItem>());
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(1)->Parent(), &list);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // An index outside the list throws, and in an empty list 0 is already outside.
  EXPECT_THROW(list.Delete(0), std::exception);
}

TEST_F(BaseProjTest, AssignCopiesPropertiesObjectsAndListItems) {
  TOuter source;
  source.SetCount(7);
  source.SetShade(shDark);
  source.SetTitle("t");
  source.Inner().SetFlags(0b010);
  auto item = std::make_unique<TItem>();
  item->SetCaption("x");
  source.Items().Add(std::move(item));

  TOuter copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Count(), 7);
  EXPECT_EQ(copy.Shade(), shDark);
  EXPECT_EQ(copy.Title(), "t");
  EXPECT_EQ(copy.Inner().Flags(), 0b010);
  ASSERT_EQ(copy.Items().Count(), 1);
  // Two lists sharing one item would both own it, so Assign must build new items.
  EXPECT_NE(copy.Items().Items(0), source.Items().Items(0)) << "items are copies";
  EXPECT_EQ(static_cast<TItem*>(copy.Items().Items(0))->Caption(), "x");
  EXPECT_TRUE(copy.Modified());
  // A list is no valid source for a TOuter; the mismatch is reported by an exception.
  EXPECT_THROW(copy.Assign(source.Items()), std::exception);
}

TEST_F(BaseProjTest, AListElementOfNoRegisteredClassEndsTheLoad) {
  // The list's stray element stops the load: values before it stay, values after it do not
  // come in, and the object does not count as loaded.
  const std::string file = FDir.File("bad.xml");
  apptest::WriteText(file,
                     "<Config><Count>3</Count><Items><TItem><Caption>a</Caption></TItem>"
                     "<TUnknown/></Items><Flag>True</Flag></Config>");
  TOuter outer;
  outer.SetSettingsFile(file);
  outer.Load();
  EXPECT_FALSE(outer.Loaded());
  EXPECT_EQ(outer.Count(), 3);
  EXPECT_FALSE(outer.Flag());
  EXPECT_EQ(outer.AfterLoadCalls, 0);
  EXPECT_FALSE(outer.Items().Loading()) << "a failed load must not leave the list deaf to changes";
  // The aborted load may have left the flag set, so it is cleared before Add has to set it again.
  outer.Items().SetModified(false);
  outer.Items().Add(std::make_unique<TItem>());
  EXPECT_TRUE(outer.Items().Modified());
}

// Another parser's verdict: pugixml itself accepts character references XML forbids.
std::string XmlError(const std::string& bytes) {
  // The explicit size carries the bytes past an embedded NUL. The loop ends on an error as well,
  // since atEnd() is then true.
  QXmlStreamReader reader(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  while (!reader.atEnd()) reader.readNext();
  return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

TEST_F(BaseProjTest, EveryStringLoadsBackEqualAndASecondSaveWritesTheSameBytes) {
  struct TCase {
    const char* Name;
    std::string Value;
    bool PlainText;  // written as the element's text, as any reader sees it
  };
  // The false cases are texts that plain XML cannot carry: control characters, noncharacters and
  // broken UTF-8 are forbidden, and parsers turn carriage returns into line feeds. They still have
  // to come back byte for byte. The NUL case passes its length of 3, because a bare literal would
  // end after the "a".
  const TCase cases[] = {
      {"only spaces", "   ", true},
      {"tab and line feed only", "\t\n", true},
      {"blanks around text", "  padded  ", true},
      {"markup characters", "<a href=\"x\">&amp;</a> ]]>", true},
      {"text beyond the basic plane", "\xF0\x9F\x8E\x9E film \xC3\xA9", true},
      {"carriage returns", "one\r\ntwo\rthree", false},
      {"control characters", "bell\x07" "esc\x1B[0m", false},
      {"a NUL byte", std::string("a\0b", 3), false},
      {"invalid UTF-8", "caf\xE9 \xFF\xFE", false},
      {"a truncated sequence", "end\xC3", false},
      {"an overlong slash", "a\xC0\xAF" "b", false},
      {"a UTF-8 encoded surrogate", "\xED\xA0\x80", false},
      {"a noncharacter", "\xEF\xBF\xBF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOuter saved;
    saved.SetSettingsFile(FDir.File("first.xml"));
    saved.SetTitle(c.Value);
    // Title is a WString property and Caption a String one, so both kinds are tried with each
    // value, at the root and inside a list.
    auto item = std::make_unique<TItem>();
    item->SetCaption(c.Value);
    saved.Items().Add(std::move(item));
    ASSERT_TRUE(saved.Save(false));
    const std::string first = apptest::ReadText(saved.SettingsFile());
    EXPECT_EQ(XmlError(first), "") << "the file is well-formed XML";

    TOuter loaded;
    loaded.SetSettingsFile(saved.SettingsFile());
    loaded.Load();
    ASSERT_TRUE(loaded.Loaded());
    EXPECT_EQ(loaded.Title(), c.Value);
    ASSERT_EQ(loaded.Items().Count(), 1);
    EXPECT_EQ(static_cast<TItem*>(loaded.Items().Items(0))->Caption(), c.Value);

    loaded.SetSettingsFile(FDir.File("second.xml"));
    ASSERT_TRUE(loaded.Save(false));
    // Compared as a bool so that a failure shows the message and not the bytes of both files.
    EXPECT_TRUE(apptest::ReadText(loaded.SettingsFile()) == first) << "saving what was loaded changed the file";

    if (c.PlainText) {
      pugi::xml_document document;
      // By default pugixml drops text made of blanks alone. The extra flag keeps it where it is
      // the element's sole child, which the cases with only spaces or tabs need.
      ASSERT_TRUE(document.load_file(saved.SettingsFile().c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
      EXPECT_EQ(std::string(document.document_element().child("Title").text().get()), c.Value);
    }
  }
}

TEST_F(BaseProjTest, BlanksInsideAnEmptyListLoadAsNoItems) {
  const std::string file = FDir.File("blank-list.xml");
  // Blanks are layout inside a list but content inside a string: Items stays empty while Title
  // keeps its two spaces. Count stands last to show that the load went on to the end.
  apptest::WriteText(file, "<Config><Items>\n    </Items><Title>  </Title><Count>4</Count></Config>");
  TOuter outer;
  outer.SetSettingsFile(file);
  outer.Load();
  EXPECT_TRUE(outer.Loaded());
  EXPECT_EQ(outer.Items().Count(), 0);
  EXPECT_EQ(outer.Title(), "  ");
  EXPECT_EQ(outer.Count(), 4);
}

}  // namespace
}  // namespace tolbex
