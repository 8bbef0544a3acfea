#pragma once
// Persistent objects: each class lists its published properties in an explicit table (base
// class first), and the framework saves, loads and copies objects by walking those tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

namespace tolbex {

class TPersistent;
class TProjObj;

enum class TPropKind : uint8_t {
  pkInteger,      // 8, 16 or 32 bits
  pkEnumeration,  // Boolean included
  pkFloat,
  pkString,
  pkWString,
  pkSet,
  pkInt64,
  pkObject,
};

// One published property. Ordinal kinds (integer, enumeration, set, 64-bit) go through
// GetOrd/SetOrd, floats through GetFloat/SetFloat, strings through GetStr/SetStr. An object
// property of a class outside the framework has no accessors and is neither saved nor loaded.
struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::pkInteger;
  // Enumerations: member names by ordinal; sets: by bit. "" where an ordinal has no member.
  std::vector<std::string> Names;
  std::function<int64_t(const TPersistent&)> GetOrd;
  std::function<void(TPersistent&, int64_t)> SetOrd;
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<std::string(const TPersistent&)> GetStr;
  std::function<void(TPersistent&, const std::string&)> SetStr;
  std::function<TPersistent*(const TPersistent&)> GetObj;
  std::function<void(TPersistent&, std::unique_ptr<TPersistent>)> SetObj;
  std::function<std::unique_ptr<TPersistent>(TPersistent* parent)> CreateObj;  // the declared class

  bool IsPersistentObject() const { return Kind == TPropKind::pkObject && GetObj && SetObj && CreateObj; }
};
using TPropTable = std::vector<TPropInfo>;

// What objects and lists share: an owner, change notification and the XML form.
class TPersistent {
public:
  explicit TPersistent(TPersistent* parent) : FParent(parent) {}
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  virtual std::string ClassName() const = 0;
  virtual void Changed() = 0;
  virtual void SaveToNode(pugi::xml_node node) const = 0;
  virtual void LoadFromNode(pugi::xml_node node) = 0;
  virtual void Assign(const TPersistent& source) = 0;

  TPersistent* Parent() const { return FParent; }
  void SetParent(TPersistent* parent) { FParent = parent; }
  // Set by a change and by loading; only a user of the object clears it.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  bool Loading() const { return FLoading; }

protected:
  void SetLoading(bool value) { FLoading = value; }
  bool FModified = false;

private:
  TPersistent* FParent = nullptr;
  bool FLoading = false;
};

class TProjObj : public TPersistent {
public:
  explicit TProjObj(TPersistent* parent = nullptr) : TPersistent(parent) {}

  std::string ClassName() const override { return "TProjObj"; }
  // The class's published properties; a subclass returns its own table, which begins with
  // its base class's.
  virtual const TPropTable& Props() const;
  static const TPropTable& ClassProps();
  const TPropInfo* FindProp(const std::string& name) const;

  void Changed() override;
  void SaveToNode(pugi::xml_node node) const override;
  void LoadFromNode(pugi::xml_node node) override;
  void Assign(const TPersistent& source) override;
  virtual void SetPropText(const TPropInfo& prop, const std::string& text);
  std::string GetPropText(const TPropInfo& prop) const;

  // Position in the parent list, -1 when the parent is no list.
  int Index() const;
  // Removes the object from its parent list, which frees it: do not touch it afterwards.
  virtual void Delete();

  std::function<void(TPersistent& sender)> OnChange;

protected:
  // Gives every object-valued property an object: a new one of the declared class when it is
  // empty, else the held one gets this object as parent. Each class with object properties
  // calls it at the end of its constructor (a base constructor cannot see them yet).
  void CreateObjectProps();
};

enum class TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

// The items of a list, owned. After each addition, extraction or deletion the attached
// callback hears of it; a deleted item is still alive during the call and freed right after.
class TNotifyList {
public:
  using TNotifyProc = std::function<void(TProjObj& item, TListNotification action)>;

  int Count() const { return static_cast<int>(FItems.size()); }
  TProjObj* Items(int index) const;  // raises on a bad index
  int IndexOf(const TProjObj* item) const;
  void Add(std::unique_ptr<TProjObj> item);
  void Insert(int index, std::unique_ptr<TProjObj> item);
  void Delete(int index);
  std::unique_ptr<TProjObj> Extract(int index);
  void Clear();
  void Move(int from, int to);
  void Exchange(int a, int b);

  TNotifyProc OnNotify;

private:
  void CheckIndex(int index) const;
  std::vector<std::unique_ptr<TProjObj>> FItems;
};

class TBaseObjList : public TPersistent {
public:
  explicit TBaseObjList(TPersistent* parent = nullptr);

  std::string ClassName() const override { return "TBaseObjList"; }
  int Count() const { return FItems.Count(); }
  TProjObj* Items(int index) const { return FItems.Items(index); }
  int IndexOf(const TProjObj* item) const { return FItems.IndexOf(item); }

  virtual void Add(std::unique_ptr<TProjObj> item);
  virtual void Insert(int index, std::unique_ptr<TProjObj> item);
  virtual void Delete(int index);
  virtual void Clear();
  virtual void Move(int from, int to);
  virtual void Exchange(int a, int b);
  virtual void Notify(TProjObj& item, TListNotification action);

  void Changed() override;
  void SaveToNode(pugi::xml_node node) const override;
  void LoadFromNode(pugi::xml_node node) override;
  void Assign(const TPersistent& source) override;

private:
  TNotifyList FItems;
};

// Classes that list items may be: an item's element is named after its class.
using TProjObjFactory = std::function<std::unique_ptr<TProjObj>(TPersistent* parent)>;
void RegisterProjClass(const std::string& className, TProjObjFactory factory);
TProjObjFactory FindProjClass(const std::string& className);
template <class T>
void RegisterProjClass(const std::string& className) {
  RegisterProjClass(className, [](TPersistent* parent) { return std::make_unique<T>(parent); });
}

// A TProjObj stored as one XML file.
class TBaseConfig : public TProjObj {
public:
  explicit TBaseConfig(TPersistent* parent = nullptr);

  std::string ClassName() const override { return "TBaseConfig"; }
  bool Loaded() const { return FLoaded; }
  const std::string& ProjectName() const { return FProjectName; }
  void SetProjectName(const std::string& value) { FProjectName = value; }
  const std::string& SettingsFile() const { return FSettingsFile; }
  void SetSettingsFile(const std::string& value) {
    FSettingsFile = value;
    FUnreadableFileKept = true;
  }

  // Reads SettingsFile once; a missing or broken file silently leaves the values as they are.
  // A file that exists but cannot be read is copied to SettingsFile + ".bad" (replacing an
  // older copy) and the log says so.
  void Load();
  // Whether Save would write other bytes than the values had after Load (true before a Load).
  bool ChangedSinceLoad() const;
  // Writes SettingsFile (UTF-16, indented) by replacing it whole. A document that does not
  // serialise gives false, or an error unless Silent; a file that cannot be written always
  // raises, and so does an unreadable file whose copy still cannot be made.
  bool Save(bool silent);
  // The bytes Save writes.
  std::string SaveToBytes() const;
  virtual void AfterLoad() {}

private:
  void ReadSettingsFile();
  std::string UnreadableFileCopy() const;
  void KeepUnreadableFile();

  bool FLoaded = false;
  // False from a load that could not read the file until its copy is made.
  bool FUnreadableFileKept = true;
  std::string FProjectName = "ProjName";
  std::string FSettingsFile;
  std::optional<std::string> FLoadedBytes;  // SaveToBytes after the first Load
};

// Builders of property table rows from a class's getter and setter.
namespace props {

template <class C, class T>
TPropInfo Integer(std::string name, T (C::*get)() const, void (C::*set)(T)) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::pkInteger;
  p.GetOrd = [get](const TPersistent& o) { return static_cast<int64_t>((static_cast<const C&>(o).*get)()); };
  p.SetOrd = [set](TPersistent& o, int64_t v) { (static_cast<C&>(o).*set)(static_cast<T>(v)); };
  return p;
}

template <class C>
TPropInfo Int64(std::string name, int64_t (C::*get)() const, void (C::*set)(int64_t)) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::pkInt64;
  p.GetOrd = [get](const TPersistent& o) { return (static_cast<const C&>(o).*get)(); };
  p.SetOrd = [set](TPersistent& o, int64_t v) { (static_cast<C&>(o).*set)(v); };
  return p;
}

template <class C, class E>
TPropInfo Enum(std::string name, std::vector<std::string> names, E (C::*get)() const, void (C::*set)(E)) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::pkEnumeration;
  p.Names = std::move(names);
  p.GetOrd = [get](const TPersistent& o) { return static_cast<int64_t>((static_cast<const C&>(o).*get)()); };
  p.SetOrd = [set](TPersistent& o, int64_t v) { (static_cast<C&>(o).*set)(static_cast<E>(v)); };
  return p;
}

template <class C>
TPropInfo Bool(std::string name, bool (C::*get)() const, void (C::*set)(bool)) {
  return Enum<C, bool>(std::move(name), {"False", "True"}, get, set);
}

// A set held as a bit mask, bit i for member i.
template <class C, class T>
TPropInfo Set(std::string name, std::vector<std::string> names, T (C::*get)() const, void (C::*set)(T)) {
  TPropInfo p = Integer<C, T>(std::move(name), get, set);
  p.Kind = TPropKind::pkSet;
  p.Names = std::move(names);
  return p;
}

template <class C>
TPropInfo Float(std::string name, double (C::*get)() const, void (C::*set)(double)) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::pkFloat;
  p.GetFloat = [get](const TPersistent& o) { return (static_cast<const C&>(o).*get)(); };
  p.SetFloat = [set](TPersistent& o, double v) { (static_cast<C&>(o).*set)(v); };
  return p;
}

template <class C, class R>
TPropInfo String(std::string name, R (C::*get)() const, void (C::*set)(const std::string&),
                 TPropKind kind = TPropKind::pkString) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = kind;
  p.GetStr = [get](const TPersistent& o) { return std::string((static_cast<const C&>(o).*get)()); };
  p.SetStr = [set](TPersistent& o, const std::string& v) { (static_cast<C&>(o).*set)(v); };
  return p;
}

template <class C, class R>
TPropInfo WString(std::string name, R (C::*get)() const, void (C::*set)(const std::string&)) {
  return String<C, R>(std::move(name), get, set, TPropKind::pkWString);
}

// An owned object of a persistent class T, held in a std::unique_ptr<T> member of C.
template <class C, class T>
TPropInfo Object(std::string name, std::unique_ptr<T> C::*field) {
  static_assert(std::is_base_of_v<TPersistent, T>);
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::pkObject;
  p.GetObj = [field](const TPersistent& o) -> TPersistent* { return (static_cast<const C&>(o).*field).get(); };
  p.SetObj = [field](TPersistent& o, std::unique_ptr<TPersistent> v) {
    (static_cast<C&>(o).*field).reset(static_cast<T*>(v.release()));
  };
  p.CreateObj = [](TPersistent* parent) -> std::unique_ptr<TPersistent> { return std::make_unique<T>(parent); };
  return p;
}

// An object property of a class outside the framework: listed, never saved or loaded.
inline TPropInfo ForeignObject(std::string name) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::pkObject;
  return p;
}

// A subclass's table: its base's rows, then its own.
inline TPropTable Extend(const TPropTable& base, std::vector<TPropInfo> own) {
  TPropTable table = base;
  for (auto& row : own) table.push_back(std::move(row));
  return table;
}

}  // namespace props

}  // namespace tolbex
