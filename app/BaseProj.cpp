/*
 * Turns objects into XML and back by walking their property tables, and keeps change flags, owned
 * lists and the settings file in step with them. A change climbs from an object through its
 * parents by way of Changed and stops at the first one that is loading. Lists rebuild their items
 * through the class registry, so a class must be registered before a list that holds it is loaded
 * or assigned. TBaseConfig puts one such object in a file: Load takes the snapshot that
 * ChangedSinceLoad compares with, and remembers an unreadable file so that Save copies it before
 * replacing it.
 */
#include "BaseProj.h"

#include <map>
#include <mutex>
#include <sstream>

#include "ProgramFile.h"
#include "StaleParts.h"
#include "StrUtils.h"
#include "util/Errors.h"
#include "util/FileReplace.h"
#include "util/FileUtils.h"
#include "util/Log.h"
#include "XmlValueText.h"

namespace tolbex {

namespace {

// Loading must end whatever happens inside, or later changes would be swallowed for good.
class TLoadingScope {
public:
  explicit TLoadingScope(std::function<void(bool)> set) : FSet(std::move(set)) { FSet(true); }
  ~TLoadingScope() { FSet(false); }
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
  std::function<void(bool)> FSet;
};

// Comments stay in the tree so that a list meets them like any other stray node. An element
// holding only blanks keeps them: that is its value.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_ws_pcdata_single;

// Needed because the parse options keep blanks that are an element's sole content: a list written
// as an opening and a closing tag on separate lines arrives with one blank text node.
bool IsBlankText(pugi::xml_node node) {
  if (node.type() != pugi::node_pcdata) return false;
  for (const char* c = node.value(); *c; ++c) {
    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
  }
  return true;
}

int FindName(const std::vector<std::string>& names, const std::string& text) {
  for (size_t i = 0; i < names.size(); ++i) {
    // An empty entry marks an ordinal without a member, so empty text must not match it.
    if (!names[i].empty() && SameText(names[i], text)) return static_cast<int>(i);
  }
  return -1;
}

// Bit i stands for names[i]: with the names A, B, C the value 5 gives "A,C".
std::string SetToText(const std::vector<std::string>& names, int64_t bits) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < 64; ++i) {
    if ((bits >> i) & 1) {
      if (!text.empty()) text += ",";
      text += names[i];
    }
  }
  return text;
}

// False for any name that is no member.
bool TextToSet(const std::vector<std::string>& names, const std::string& text, int64_t& bits) {
  // Brackets are optional: with the names A, B, C both "[A, C]" and "A,C" give 1 | 4 = 5. After a
  // false return bits may hold part of the set, so callers must not use it.
  std::string t = Trim(text);
  if (!t.empty() && t.front() == '[' && t.back() == ']') t = Trim(t.substr(1, t.size() - 2));
  bits = 0;
  if (t.empty()) return true;
  size_t start = 0;
  // The "<=" lets a trailing comma produce one more, empty name: "A," reaches start 2 with size 2,
  // finds no member and is refused.
  while (start <= t.size()) {
    const size_t comma = t.find(',', start);
    const std::string name = Trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    const int index = FindName(names, name);
    if (index < 0 || index >= 64) return false;
    bits |= int64_t{1} << index;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

struct TClassRegistry {
  std::mutex Lock;
  std::map<std::string, TProjObjFactory> Classes;
};

TClassRegistry& Registry() {
  // Built on first use, so a class can also be registered from another file's static initialiser,
  // whatever order those run in.
  static TClassRegistry registry;
  return registry;
}

}  // namespace

// ---- TProjObj ----

const TPropTable& TProjObj::ClassProps() {
  static const TPropTable table;
  return table;
}

const TPropTable& TProjObj::Props() const { return ClassProps(); }

const TPropInfo* TProjObj::FindProp(const std::string& name) const {
  for (const auto& prop : Props()) {
    if (prop.Name == name) return &prop;
  }
  return nullptr;
}

void TProjObj::Changed() {
  // During loading the setters may call this freely: no flag is set, no callback runs and nothing
  // climbs. Otherwise the object's own OnChange runs before its parents hear of the change, and
  // already sees Modified as true.
  if (Loading()) return;
  FModified = true;
  if (OnChange) OnChange(*this);
  if (Parent()) Parent()->Changed();
}

std::string TProjObj::GetPropText(const TPropInfo& prop) const {
  switch (prop.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
      return std::to_string(prop.GetOrd(*this));
    case TPropKind::pkEnumeration: {
      const int64_t ordinal = prop.GetOrd(*this);
      if (ordinal >= 0 && ordinal < static_cast<int64_t>(prop.Names.size()) && !prop.Names[ordinal].empty())
        return prop.Names[ordinal];
      return std::to_string(ordinal);
    }
    case TPropKind::pkSet:
      return SetToText(prop.Names, prop.GetOrd(*this));
    case TPropKind::pkFloat:
      return FloatToText(prop.GetFloat(*this));
    case TPropKind::pkString:
    case TPropKind::pkWString:
      return prop.GetStr(*this);
    case TPropKind::pkObject:
      break;
  }
  return std::string();
}

// Text that names no enumeration or set member leaves the property as it was, whereas the numeric
// kinds pass 0 as the default for their conversion.
void TProjObj::SetPropText(const TPropInfo& prop, const std::string& text) {
  switch (prop.Kind) {
    case TPropKind::pkInteger:
      prop.SetOrd(*this, StrToIntDef(text, 0));
      break;
    case TPropKind::pkInt64:
      prop.SetOrd(*this, StrToInt64Def(text, 0));
      break;
    case TPropKind::pkEnumeration: {
      const int ordinal = FindName(prop.Names, Trim(text));
      if (ordinal >= 0) prop.SetOrd(*this, ordinal);
      break;
    }
    case TPropKind::pkSet: {
      int64_t bits = 0;
      if (TextToSet(prop.Names, text, bits)) prop.SetOrd(*this, bits);
      break;
    }
    case TPropKind::pkFloat:
      prop.SetFloat(*this, StrToFloatDefEx(text, 0));
      break;
    case TPropKind::pkString:
    case TPropKind::pkWString:
      prop.SetStr(*this, text);
      break;
    case TPropKind::pkObject:
      break;
  }
}

void TProjObj::SaveToNode(pugi::xml_node node) const {
  for (const auto& prop : Props()) {
    if (prop.Kind == TPropKind::pkObject) {
      if (!prop.IsPersistentObject()) continue;
      pugi::xml_node child = node.append_child(prop.Name.c_str());
      // An empty object property still gets its element, without children, so the element's
      // presence does not mean that an object was held.
      if (const TPersistent* object = prop.GetObj(*this)) object->SaveToNode(child);
      continue;
    }
    pugi::xml_node child = node.append_child(prop.Name.c_str());
    if (prop.Kind == TPropKind::pkString || prop.Kind == TPropKind::pkWString) {
      // Strings go through WriteValueText and come back through ReadValueText in LoadFromNode; the
      // two calls must be changed together.
      WriteValueText(child, GetPropText(prop));
    } else {
      child.text().set(GetPropText(prop).c_str());
    }
  }
}

void TProjObj::LoadFromNode(pugi::xml_node node) {
  {
    // This raises the flag of this object alone; a nested object raises its own in its
    // LoadFromNode. A change climbing out of a nested object still stops here.
    TLoadingScope loading([this](bool value) { SetLoading(value); });
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const TPropInfo* prop = FindProp(child.name());
      // Unknown elements are skipped, and a property without an element keeps its present value,
      // so files with more or fewer properties than the table still load. If a plain property
      // appears twice, the later element wins.
      if (!prop) continue;
      if (prop->Kind == TPropKind::pkObject) {
        if (!prop->IsPersistentObject()) continue;
        if (TPersistent* object = prop->GetObj(*this)) object->LoadFromNode(child);
        continue;
      }
      const bool isString = prop->Kind == TPropKind::pkString || prop->Kind == TPropKind::pkWString;
      SetPropText(*prop, isString ? ReadValueText(child) : std::string(child.text().get()));
    }
  }
  // Set directly, not through Changed: loading marks the object as modified without calling
  // OnChange or telling the parent.
  FModified = true;
}

void TProjObj::Assign(const TPersistent& source) {
  const auto* from = dynamic_cast<const TProjObj*>(&source);
  if (!from) framvex::RaiseError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
  // The callback is copied too, so a source without one clears this object's. It is in place
  // before the properties are set, so changes their setters report go to the new callback.
  OnChange = from->OnChange;
  for (const auto& prop : Props()) {
    const TPropInfo* other = from->FindProp(prop.Name);
    // The two classes may differ: the walk follows this object's table, and a property that the
    // source lacks or holds as another kind stays as it is.
    if (!other || other->Kind != prop.Kind) continue;
    switch (prop.Kind) {
      case TPropKind::pkObject: {
        if (!prop.IsPersistentObject() || !other->IsPersistentObject()) break;
        TPersistent* target = prop.GetObj(*this);
        const TPersistent* origin = other->GetObj(*from);
        // Nested objects are copied by value into the one already held; ownership does not move,
        // and an empty side leaves the target alone.
        if (target && origin) target->Assign(*origin);
        break;
      }
      case TPropKind::pkInteger:
      case TPropKind::pkInt64:
        prop.SetOrd(*this, other->GetOrd(*from));
        break;
      case TPropKind::pkFloat:
        prop.SetFloat(*this, other->GetFloat(*from));
        break;
      case TPropKind::pkString:
      case TPropKind::pkWString:
        prop.SetStr(*this, other->GetStr(*from));
        break;
      case TPropKind::pkEnumeration:
      case TPropKind::pkSet:
        // By name, so that two classes with differently ordered members still agree.
        SetPropText(prop, from->GetPropText(*other));
        break;
    }
  }
  Changed();
}

int TProjObj::Index() const {
  const auto* list = dynamic_cast<const TBaseObjList*>(Parent());
  return list ? list->IndexOf(this) : -1;
}

void TProjObj::Delete() {
  // An object whose parent is not a list is left alone and stays alive.
  if (auto* list = dynamic_cast<TBaseObjList*>(Parent())) {
    const int index = list->IndexOf(this);
    if (index >= 0) list->Delete(index);
  }
}

void TProjObj::CreateObjectProps() {
  for (const auto& prop : Props()) {
    if (!prop.IsPersistentObject()) continue;
    if (TPersistent* object = prop.GetObj(*this)) {
      // A member built without a parent is adopted here; otherwise its changes would not climb to
      // this object.
      object->SetParent(this);
    } else {
      prop.SetObj(*this, prop.CreateObj(this));
    }
  }
}

// ---- TNotifyList ----

void TNotifyList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    framvex::RaiseError("List index out of bounds (" + std::to_string(index) + ")");
}

TProjObj* TNotifyList::Items(int index) const {
  CheckIndex(index);
  return FItems[index].get();
}

int TNotifyList::IndexOf(const TProjObj* item) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void TNotifyList::Add(std::unique_ptr<TProjObj> item) { Insert(Count(), std::move(item)); }

void TNotifyList::Insert(int index, std::unique_ptr<TProjObj> item) {
  if (index < 0 || index > Count())
    framvex::RaiseError("List index out of bounds (" + std::to_string(index) + ")");
  // Taken before the move, because item is empty afterwards. The object itself keeps its address,
  // as the vector holds pointers to it.
  TProjObj& added = *item;
  FItems.insert(FItems.begin() + index, std::move(item));
  if (OnNotify) OnNotify(added, TListNotification::lnAdded);
}

void TNotifyList::Delete(int index) {
  CheckIndex(index);
  // The item leaves the vector before the callback runs, so the callback sees the list without it,
  // while this local pointer keeps it alive until the method returns.
  std::unique_ptr<TProjObj> item = std::move(FItems[index]);
  FItems.erase(FItems.begin() + index);
  if (OnNotify) OnNotify(*item, TListNotification::lnDeleted);
}

std::unique_ptr<TProjObj> TNotifyList::Extract(int index) {
  CheckIndex(index);
  std::unique_ptr<TProjObj> item = std::move(FItems[index]);
  FItems.erase(FItems.begin() + index);
  if (OnNotify) OnNotify(*item, TListNotification::lnExtracted);
  return item;
}

// Works from the end, so no remaining item has to shift, and goes through Delete so that the
// callback hears of each item.
void TNotifyList::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

void TNotifyList::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  std::unique_ptr<TProjObj> item = std::move(FItems[from]);
  FItems.erase(FItems.begin() + from);
  // "to" is the item's final position, counted after the removal: in A B C D, Move(0, 2) first
  // leaves B C D and then gives B C A D. The callback is not told, as the list still holds the
  // same items.
  FItems.insert(FItems.begin() + to, std::move(item));
}

void TNotifyList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(FItems[a], FItems[b]);
}

// ---- TBaseObjList ----

TBaseObjList::TBaseObjList(TPersistent* parent) : TPersistent(parent) {
  // Capturing this is sound because lists cannot be copied or moved. Notify is virtual, so a
  // subclass can follow its items by overriding it. Destroying the whole list frees the items
  // without a notification.
  FItems.OnNotify = [this](TProjObj& item, TListNotification action) { Notify(item, action); };
}

void TBaseObjList::Add(std::unique_ptr<TProjObj> item) { Insert(Count(), std::move(item)); }

void TBaseObjList::Insert(int index, std::unique_ptr<TProjObj> item) {
  TProjObj& added = *item;
  // The parent is set first so that the closing Changed call climbs from the item through this
  // list. That call also marks the new item as modified and runs its own OnChange. Item must not
  // be null.
  added.SetParent(this);
  FItems.Insert(index, std::move(item));
  added.Changed();
}

void TBaseObjList::Delete(int index) {
  FItems.Delete(index);
  Changed();
}

void TBaseObjList::Clear() {
  FItems.Clear();
  // Reported even when the list was already empty.
  Changed();
}

void TBaseObjList::Move(int from, int to) {
  FItems.Move(from, to);
  Changed();
}

void TBaseObjList::Exchange(int a, int b) {
  FItems.Exchange(a, b);
  Changed();
}

void TBaseObjList::Notify(TProjObj& item, TListNotification action) {
  // Deleted items are freed by the list's ownership; an extracted one belongs to its new owner.
  if (action == TListNotification::lnExtracted && item.Parent() == this) item.SetParent(nullptr);
}

void TBaseObjList::Changed() {
  if (Loading()) return;
  FModified = true;
  if (Parent()) Parent()->Changed();
}

void TBaseObjList::SaveToNode(pugi::xml_node node) const {
  for (int i = 0; i < Count(); ++i) {
    const TProjObj* item = Items(i);
    // The element name is the key LoadFromNode looks up, so ClassName must return the name under
    // which the class was registered.
    item->SaveToNode(node.append_child(item->ClassName().c_str()));
  }
}

void TBaseObjList::LoadFromNode(pugi::xml_node node) {
  {
    TLoadingScope loading([this](bool value) { SetLoading(value); });
    // The old items go before the new ones are read, so an error further down leaves the list with
    // just the items read up to then.
    FItems.Clear();
    for (pugi::xml_node child : node.children()) {
      // The blanks of an empty list's own lines are layout, not a stray node.
      if (IsBlankText(child)) continue;
      const std::string name = child.name();
      TProjObjFactory factory = FindProjClass(name);
      // A comment between items is looked up under its empty name and ends the load in the same
      // way as an unknown class. The error passes through the enclosing loads, whose scopes lower
      // their flags.
      if (!factory) framvex::RaiseError("Class not found: \"" + name + "\"");
      std::unique_ptr<TProjObj> item = factory(this);
      item->LoadFromNode(child);
      Add(std::move(item));
    }
  }
  FModified = true;
}

void TBaseObjList::Assign(const TPersistent& source) {
  const auto* from = dynamic_cast<const TBaseObjList*>(&source);
  if (!from) framvex::RaiseError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
  // The source must be another list, since its items are read after this one is emptied.
  Clear();
  for (int i = 0; i < from->Count(); ++i) {
    const TProjObj* origin = from->Items(i);
    TProjObjFactory factory = FindProjClass(origin->ClassName());
    if (!factory) framvex::RaiseError("Class not found: \"" + origin->ClassName() + "\"");
    // Items are rebuilt by class name and then filled, so the two lists share no objects. Clear
    // and the following Add calls each report a change, so outside loading a parent hears of one
    // assignment several times.
    std::unique_ptr<TProjObj> item = factory(this);
    item->Assign(*origin);
    Add(std::move(item));
  }
}

// ---- class registry ----

void RegisterProjClass(const std::string& className, TProjObjFactory factory) {
  TClassRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Registering a name again replaces its earlier factory.
  registry.Classes[className] = std::move(factory);
}

TProjObjFactory FindProjClass(const std::string& className) {
  TClassRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  const auto it = registry.Classes.find(className);
  // Returns a copy, so the caller runs the factory after the lock is released. A factory may then
  // use the registry itself; under the lock that would block, as std::mutex is not recursive.
  return it == registry.Classes.end() ? TProjObjFactory() : it->second;
}

// ---- TBaseConfig ----

namespace {
// Far above any real settings file; a larger one is not read into memory.
constexpr int64_t kMaxSettingsBytes = int64_t{64} << 20;
}  // namespace

TBaseConfig::TBaseConfig(TPersistent* parent) : TProjObj(parent), FSettingsFile(ProgramDir() + "ConfigSet.xml") {}

void TBaseConfig::Load() {
  // The snapshot below must follow this call, so that what AfterLoad adjusts belongs to the
  // baseline. A second Load keeps the first snapshot.
  ReadSettingsFile();
  // What a run that changes nothing would write: it then writes nothing.
  if (!FLoadedBytes) FLoadedBytes = SaveToBytes();
}

// Compares the full serialised form, so the project name counts as well as the properties. Save
// does not renew the snapshot.
bool TBaseConfig::ChangedSinceLoad() const { return !FLoadedBytes || SaveToBytes() != *FLoadedBytes; }

void TBaseConfig::ReadSettingsFile() {
  // FLoaded is set on success alone, so a later Load tries a failed or missing file again. A
  // missing file is no problem to report, and AfterLoad is not called for it.
  if (FLoaded || !framvex::FileExists(FSettingsFile)) return;
  std::string problem;
  try {
    pugi::xml_document document;
    // Through our reader: a pipe or a device put in the file's place is refused, not waited on.
    const std::vector<uint8_t> bytes = framvex::ReadWholeFile(FSettingsFile, kMaxSettingsBytes);
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), kParseOptions);
    if (parsed) {
      // The root element is taken whatever its name or version. If this throws, FLoaded stays
      // false and the file is treated as unreadable, although some values may already have been
      // set.
      LoadFromNode(document.document_element());
      FLoaded = true;
    } else {
      problem = parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error
                    ? std::string("the file cannot be opened or read")
                    : std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
    }
  } catch (const std::exception& error) {
    problem = error.what();
  } catch (...) {
    problem = "unknown error";
  }
  if (!FLoaded) {
    // What was read so far stays and the program goes on with it; the file itself must not
    // vanish under the next save.
    FUnreadableFileKept = false;
    // A failed copy is just logged here, so the program can start. The flag stays false, which
    // makes Save try the copy again.
    try {
      KeepUnreadableFile();
      framvex::MsgOut("Settings file \"" + FSettingsFile + "\" cannot be read (" + problem + "); kept as \"" +
                      UnreadableFileCopy() + "\"");
    } catch (const std::exception& error) {
      framvex::MsgOut("Settings file \"" + FSettingsFile + "\" cannot be read (" + problem + ") nor kept: " +
                      error.what());
    }
    return;
  }
  AfterLoad();
}

std::string TBaseConfig::UnreadableFileCopy() const { return FSettingsFile + ".bad"; }

void TBaseConfig::KeepUnreadableFile() {
  // A link to a device or a pipe is no settings file to copy, nor one to replace after.
  if (const std::string reason = framvex::NotAFileReason(FSettingsFile); !reason.empty())
    framvex::RaiseError("Cannot copy \"" + FSettingsFile + "\": " + reason);
  framvex::ReplaceFileContents(UnreadableFileCopy(), framvex::ReadWholeFile(FSettingsFile, kMaxSettingsBytes));
  // Reached once the copy is written; an exception above leaves the flag false and so keeps Save
  // from replacing the original.
  FUnreadableFileKept = true;
}

std::string TBaseConfig::SaveToBytes() const {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  // Must agree with the encoding passed to save below.
  declaration.append_attribute("encoding") = "UTF-16";
  pugi::xml_node root = document.append_child("Config");
  root.append_attribute("project") = FProjectName.c_str();
  root.append_attribute("version") = GetProVersion(true).c_str();
  SaveToNode(root);
  std::ostringstream out;
  // The stream is used as a byte buffer: the UTF-16 output contains zero bytes, which std::string
  // keeps. Equal values have to give equal bytes, because ChangedSinceLoad depends on that.
  document.save(out, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le);
  return out.str();
}

bool TBaseConfig::Save(bool silent) {
  const std::string bytes = SaveToBytes();
  pugi::xml_document check;
  // The bytes are parsed again before the disk is touched, so output that cannot be read back does
  // not replace a good file.
  const bool accepted = !bytes.empty() && check.load_buffer(bytes.data(), bytes.size(), kParseOptions);
  if (!accepted) {
    if (!silent) framvex::RaiseError("error occurs when save xml file.");
    return false;
  }
  // If the unreadable file has since disappeared there is nothing to keep, and saving goes on.
  // Silent has no effect on the error raised here.
  if (!FUnreadableFileKept && framvex::FileExists(FSettingsFile)) {
    // The file the load could not read is replaced only once its copy exists.
    try {
      KeepUnreadableFile();
    } catch (const std::exception& error) {
      framvex::RaiseError("The settings file \"" + FSettingsFile + "\" cannot be read and is not replaced: " +
                          error.what());
    }
    framvex::MsgOut("Settings file \"" + FSettingsFile + "\" kept as \"" + UnreadableFileCopy() + "\"");
  }
  framvex::ReplaceFileContents(FSettingsFile, bytes);
  // The file on disk is now one written here, so later saves need no copy, even if the unreadable
  // one had vanished before it was kept.
  FUnreadableFileKept = true;
  // A save killed half-way leaves its temporary file; only unlocked ones go, so a save
  // another instance is making right now is left alone.
  framvex::RemoveAbandonedParts(framvex::ExtractFilePath(FSettingsFile));
  return true;
}

}  // namespace tolbex
