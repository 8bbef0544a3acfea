#pragma once
// The ordered tasks of a project, owned: removing a task frees it.
#include <cstdint>
#include <memory>
#include <vector>

#include "GSTask.h"

namespace tolbex {

class TGSTaskList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TGSTask* Items(int index) const;  // raises on a bad index
  int IndexOf(const TGSTask* task) const;
  TGSTask& Add(std::unique_ptr<TGSTask> task);
  // A number for the task that no other task of this list ever had, also after it was removed
  // and its memory reused; 0 for a task not in the list.
  uint64_t Serial(const TGSTask* task) const;
  // The task of that number while it is in the list, else null.
  TGSTask* BySerial(uint64_t serial) const;
  void Delete(int index);
  void Remove(const TGSTask* task);
  void Clear();
  // Swaps the places of two tasks.
  void Exchange(int a, int b);
  // Neighbours; null at the ends and for a task not in the list.
  TGSTask* NextOf(const TGSTask* task) const;
  TGSTask* PriorOf(const TGSTask* task) const;
  // All Selected and Focused false.
  void ClearMarks();
  // Moves the selected tasks one place as blocks; a block at the end of the list stays.
  void MoveSelectedUp();
  void MoveSelectedDown();

private:
  void CollectMarked();

  std::vector<std::unique_ptr<TGSTask>> FItems;
  std::vector<uint64_t> FSerials;  // in step with FItems
  uint64_t FLastSerial = 0;
  std::vector<TGSTask*> FMarked;   // scratch list of the move operations
};

}  // namespace tolbex
