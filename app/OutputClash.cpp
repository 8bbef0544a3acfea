/*
 * Builds one record for each checked task, hands pointers to them all to the engine's clash
 * search, and turns a reported pair into a translated message naming the shared file and both
 * inputs. The clash comes back as positions in the asked list, so the task and record lists must
 * stay in step: with tasks 0 and 2 checked, position 1 is task 2.
 */
#include "OutputClash.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

#include "GSProj.h"
#include "PlannedOutputs.h"
#include "util/FileUtils.h"

namespace tolbex {

std::string FindOutputClash(const TGSProj& project, bool extract) {
  std::vector<const TGSTask*> checked;
  std::vector<framvex::TConvertFlagV> records;
  for (int i = 0; i < project.Tasks.Count(); ++i) {
    const TGSTask& task = *project.Tasks.Items(i);
    if (!task.Checked) continue;
    checked.push_back(&task);
    records.push_back(project.RunRecord(task, extract));
  }
  // Pointers are taken only once records has stopped growing, since a reallocating push_back would
  // leave earlier ones dangling.
  std::vector<const framvex::TConvertFlagV*> asked;
  for (const framvex::TConvertFlagV& record : records) asked.push_back(&record);
  // A series whose pictures cannot be listed fails in its own turn of the run.
  const auto clash = framvex::FindOutputClash(asked, extract ? framvex::cmImageSerial : framvex::cmVideo);
  if (!clash) return {};
  return QCoreApplication::translate("tolbex::OutputClash",
                                     "Two tasks would write the same output file:\n%1\n\n%2 and %3\n\nPlease "
                                     "give one of them another title or output folder.")
      .arg(QString::fromStdString(clash->File),
           QString::fromStdString(framvex::ExtractFileName(checked[clash->First]->InputFile)),
           QString::fromStdString(framvex::ExtractFileName(checked[clash->Second]->InputFile)))
      .toStdString();
}

}  // namespace tolbex
