/*
 * Keeps the tasks in one vector of owning pointers and their serial numbers in a second one;
 * whatever adds, removes or swaps entries does so in both at the same index. Lookups are linear
 * searches by pointer or by serial. The block moves first note the selected tasks in list order
 * and then exchange each with an unselected neighbour.
 */
#include "GSTaskList.h"

#include <string>

#include "framvex/util/Errors.h"

namespace tolbex {

TGSTask* TGSTaskList::Items(int index) const {
  if (index < 0 || index >= Count()) framvex::RaiseError("Task index out of bounds (" + std::to_string(index) + ")");
  return FItems[index].get();
}

int TGSTaskList::IndexOf(const TGSTask* task) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].get() == task) return static_cast<int>(i);
  }
  return -1;
}

TGSTask& TGSTaskList::Add(std::unique_ptr<TGSTask> task) {
  FItems.push_back(std::move(task));
  // Numbers start at 1, which leaves 0 free for "not in the list". Clear does not reset the
  // counter, so an old number cannot find a newer task.
  FSerials.push_back(++FLastSerial);
  return *FItems.back();
}

uint64_t TGSTaskList::Serial(const TGSTask* task) const {
  const int index = IndexOf(task);
  return index >= 0 ? FSerials[index] : 0;
}

TGSTask* TGSTaskList::BySerial(uint64_t serial) const {
  for (size_t i = 0; i < FSerials.size(); ++i) {
    if (FSerials[i] == serial) return FItems[i].get();
  }
  return nullptr;
}

void TGSTaskList::Delete(int index) {
  Items(index);  // checks the index
  // This frees the task, so pointers to it dangle from here on.
  FItems.erase(FItems.begin() + index);
  FSerials.erase(FSerials.begin() + index);
}

void TGSTaskList::Remove(const TGSTask* task) {
  const int index = IndexOf(task);
  if (index >= 0) Delete(index);
}

void TGSTaskList::Clear() {
  FMarked.clear();
  FItems.clear();
  FSerials.clear();
}

void TGSTaskList::Exchange(int a, int b) {
  Items(a);
  Items(b);
  // Only ownership changes places; the task objects keep their addresses, so the pointers in
  // FMarked stay good during a move.
  std::swap(FItems[a], FItems[b]);
  std::swap(FSerials[a], FSerials[b]);
}

TGSTask* TGSTaskList::NextOf(const TGSTask* task) const {
  const int index = IndexOf(task);
  return index >= 0 && index + 1 < Count() ? FItems[index + 1].get() : nullptr;
}

TGSTask* TGSTaskList::PriorOf(const TGSTask* task) const {
  const int index = IndexOf(task);
  return index > 0 ? FItems[index - 1].get() : nullptr;
}

void TGSTaskList::ClearMarks() {
  for (auto& task : FItems) {
    task->Selected = false;
    task->Focused = false;
  }
}

void TGSTaskList::CollectMarked() {
  FMarked.clear();
  for (auto& task : FItems) {
    if (task->Selected) FMarked.push_back(task.get());
  }
}

void TGSTaskList::MoveSelectedUp() {
  CollectMarked();
  // From the top down: with B and C selected in A B C, B passes A, then C finds A above it and
  // passes it too, giving B C A.
  for (TGSTask* task : FMarked) {
    TGSTask* prior = PriorOf(task);
    if (prior && !prior->Selected) Exchange(IndexOf(task), IndexOf(prior));
  }
  FMarked.clear();
}

void TGSTaskList::MoveSelectedDown() {
  CollectMarked();
  // From the bottom up: going forward, A of a selected pair A B would find B still below it and
  // stay, and the block would split.
  for (auto it = FMarked.rbegin(); it != FMarked.rend(); ++it) {
    TGSTask* next = NextOf(*it);
    if (next && !next->Selected) Exchange(IndexOf(*it), IndexOf(next));
  }
  FMarked.clear();
}

}  // namespace tolbex
