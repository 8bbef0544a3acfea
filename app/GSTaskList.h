#pragma once
// The ordered tasks of a project, owned: removing a task frees it.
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
  std::vector<TGSTask*> FMarked;  // scratch list of the move operations
};

}  // namespace tolbex
