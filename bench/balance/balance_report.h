#pragma once
// The balance report: the runs written as data files into a folder, and the page with
// plots that bench/balance/report.py draws from them.
#include <nlohmann/json.hpp>

#include <string>

namespace balance {

// balance.json (settings, the per-gun figures, every run) and runs.csv (a row per run).
// False, with a log line, when the folder or a file cannot be written.
bool WriteReportData(const std::string& dir, const nlohmann::json& report);

enum class Drawn { kPage, kNoPlotter, kFailed };

// Runs the report script on the folder with the first interpreter that has matplotlib:
// $RV_PYTHON when set (and only it), else Debian's /usr/bin/python3, else python3 on the
// PATH. Says in one log line why there is no page.
Drawn DrawReport(const std::string& dir);

}  // namespace balance
