// The report page: three frames, the project index, the chosen project's
// report index and the chosen report. The indexes' links name their frame;
// this script only clears the report when another project is chosen, so a
// report never shows beside the index of a project it does not belong to.
window.addEventListener("DOMContentLoaded", function () {
  var reports = document.getElementById("reports");
  var report = document.getElementById("report");
  if (reports && report)
    reports.addEventListener("load", function () { report.src = "about:blank"; });
});
