#!/usr/bin/env bash
# Runs the benchmarks of a build folder configured with -DTALLIVEX_BENCH=ON (make bench does this),
# then prints every figure against its limit with PASS or FAIL. Exit status 1 when any figure fails.
#
#   scripts/bench.sh [BUILD_DIR]        default build/bench
#   BENCH_MIN_TIME=1                    seconds each benchmark runs at least (Google Benchmark's
#                                       --benchmark_min_time); the whole run takes about five minutes
#   TALLIVEX_BENCH_DIR=/tmp             where the list files go (default /dev/shm, else /tmp)
#
# Speed is judged here only, never by the unit tests. The machine is shared and noisy, so no limit
# is an absolute time: each is a ratio of two figures taken in the same run, and the benchmarks
# keep the best of several runs of each. The list screen's times are the exception: they are
# what the user waits for (an edit redrawn, a list opened, the first screen), so their limits are
# milliseconds, still the best of several runs.
set -euo pipefail

build=${1:-build/bench}
min_time=${BENCH_MIN_TIME:-1}
bin="$build/bench"
results="$build/bench-results"
mkdir -p "$results"

for exe in bench_document bench_memory bench_batch bench_view bench_format; do
  if [ ! -x "$bin/$exe" ]; then
    echo "bench.sh: $bin/$exe is missing: configure with -DTALLIVEX_BENCH=ON and build first (make bench)" >&2
    exit 2
  fi
done

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); $(date -u +%Y-%m-%d)"
# The desktop window's figures, where the desktop build is on (drawn offscreen: no display needed).
window=""
[ -x "$bin/bench_window" ] && window=bench_window
# The PDF pages, where the desktop build (and with it Qt) is on.
pdf=""
[ -x "$bin/bench_pdf" ] && pdf=bench_pdf
for exe in bench_document bench_memory bench_batch bench_view bench_format $window $pdf; do
  echo
  echo "== $exe"
  "$bin/$exe" --benchmark_min_time="$min_time" \
    --benchmark_out="$results/$exe.json" --benchmark_out_format=json
done

echo
# Google Benchmark's JSON has one key to a line: each benchmark's "name", then its figures.
awk -v window="$window" -v pdf="$pdf" '
  /^ *"name": / {
    name = $0; sub(/^ *"name": "/, "", name); sub(/",?$/, "", name); next
  }
  /^ *"error_message": / {
    msg = $0; sub(/^ *"error_message": "/, "", msg); sub(/",?$/, "", msg); err[name] = msg; next
  }
  /^ *"[a-z_]+": -?[0-9.]+(e[-+]?[0-9]+)?,?$/ {
    key = $1; gsub(/[":]/, "", key); v = $2; sub(/,$/, "", v); val[name, key] = v + 0; has[name, key] = 1
  }
  function get(bm, key) {
    if ((bm, key) in has) return val[bm, key]
    missing = missing "  " bm ": no " key (bm in err ? " (" err[bm] ")" : "") "\n"
    return ""
  }
  function row(label, value, limit, unit) {
    if (value == "") { result = "FAIL"; shown = "missing" }
    else { result = (value + 0 <= limit) ? "PASS" : "FAIL"; shown = sprintf("%.2f%s", value, unit) }
    if (result == "FAIL") failed++
    printf "%-62s %10s %8s  %s\n", label, shown, "<= " limit unit, result
  }
  function info(label, text) { printf "%-62s %s\n", label, text }
  function quotient(a, b) { return (a == "" || b == "" || b == 0) ? "" : a / b }
  function worstEdit(n, key,    worst, i, v) {
    worst = ""
    for (i = 0; i < 3; i++) {
      v = get("BM_EditRedraw/" n "/" i "/manual_time", key)
      if (v == "") return ""
      if (worst == "" || v > worst) worst = v
    }
    return worst
  }
  function sheet(names, format, jobs, n, key) {
    return get("BM_BatchSheet/" names "/" format "/" jobs "/" n "/iterations:6/manual_time", key)
  }
  function perItem(bm) {
    return sprintf("%7.1f %7.1f %7.1f ns", get(bm "/1000/manual_time", "per_item_ns"),
                   get(bm "/100000/manual_time", "per_item_ns"), get(bm "/1000000/manual_time", "per_item_ns"))
  }
  END {
    open1M = "BM_OpenList/1000000/iterations:5/manual_time"
    split("1000 100000 1000000", sizes, " ")
    split("1k 100k 1M", names, " ")
    printf "%-62s %10s %8s  %s\n", "Figure", "Measured", "Limit", "Result"
    for (i = 1; i <= 3; i++)
      row("load " names[i] " items: time / one read() of the file", get("BM_Load/" sizes[i] "/manual_time", "ratio"), 8, "x")
    for (i = 1; i <= 3; i++)
      row("save " names[i] " items: time / one write() and fsync", get("BM_Save/" sizes[i] "/manual_time", "ratio"), 3, "x")
    row("sheet --format csv, 1M items, process: time / minimal reader",
        get("BM_BatchSheetCsv/1000000/iterations:10/manual_time", "ratio"), 2, "x")
    # The batch sheet as it is used: BM_BatchSheet/NAMES/FORMAT/JOBS/ITEMS (names 0 current, 1
    # realistic; format 0 csv, 1 text, 2 json; jobs 0 the default, 1 --jobs 1).
    row("sheet csv --jobs 1, 1M items: time / minimal reader", sheet(0, 0, 1, 1000000, "ratio"), 1, "x")
    row("sheet csv --jobs 1, 5M items: time / minimal reader", sheet(0, 0, 1, 5000000, "ratio"), 1, "x")
    row("sheet csv --jobs 1, 1M realistic names: time / minimal reader", sheet(1, 0, 1, 1000000, "ratio"), 1, "x")
    row("sheet csv --jobs 1, 5M realistic names: time / minimal reader", sheet(1, 0, 1, 5000000, "ratio"), 1, "x")
    row("sheet csv, default jobs, 1M items: time / minimal reader", sheet(0, 0, 0, 1000000, "ratio"), 0.5, "x")
    row("sheet csv, default jobs, 1M realistic: time / minimal reader", sheet(1, 0, 0, 1000000, "ratio"), 0.5, "x")
    # With one job every format is held to the reader, as CSV is; with the default jobs text and
    # JSON are held to CSV, timed in turns with it (the same jobs), so the ratio is of one minute.
    row("sheet text --jobs 1, 1M realistic: time / minimal reader", sheet(1, 1, 1, 1000000, "ratio"), 1, "x")
    row("sheet json --jobs 1, 1M realistic: time / minimal reader", sheet(1, 2, 1, 1000000, "ratio"), 1, "x")
    row("sheet text / csv, 1M realistic, default jobs", sheet(1, 1, 0, 1000000, "ratio"), 1.2, "x")
    row("sheet json / csv, 1M realistic, default jobs", sheet(1, 2, 0, 1000000, "ratio"), 1.5, "x")
    for (f = 1; f <= 2; f++) {
      q = quotient(sheet(1, f, 1, 1000000, "ratio"), sheet(1, 0, 1, 1000000, "ratio"))
      info("sheet " (f == 1 ? "text" : "json") " / csv, 1M realistic, --jobs 1 (no limit)",
           q == "" ? "missing" : sprintf("%10.2fx   from two benchmarks against the reader", q))
    }
    row("linear: sheet csv --jobs 1 per item 5M/10k, over the reader",
        quotient(sheet(1, 0, 1, 5000000, "ratio"), sheet(1, 0, 1, 10000, "ratio")), 2, "x")
    worstPeak = ""
    split("0 0 1;0 0 0;1 0 1;1 0 0;1 1 1;1 1 0", peaks, ";")
    for (i = 1; i <= 6; i++) {
      split(peaks[i], a, " ")
      v = sheet(a[1], a[2], a[3], 5000000, "peak_rss_mb")
      if (v == "") { worstPeak = ""; break }
      if (worstPeak == "" || v > worstPeak) worstPeak = v
    }
    row("sheet, 5M items, csv and text, either jobs: resident peak", worstPeak, 64, " MB")
    row("memory, 1M items, short names: bytes/item beyond name units",
        get("BM_LoadedBytesPerItem/1000000/1/iterations:1", "bytes_per_item"), 80, "")
    row("memory, 1M items, ~17-unit names: bytes/item beyond name units",
        get("BM_LoadedBytesPerItem/1000000/0/iterations:1", "bytes_per_item"), 80, "")
    # Growth from 1k to 1M items of the time per item, set against the same growth of the plain
    # system work beside it (which grows too, as the data leaves the caches): O(n) code gives about 1.
    row("linear: load per item 1M/1k, over read() 1M/1k",
        quotient(get("BM_Load/1000000/manual_time", "ratio"), get("BM_Load/1000/manual_time", "ratio")), 2, "x")
    row("linear: save per item 1M/1k, over write() 1M/1k",
        quotient(get("BM_Save/1000000/manual_time", "ratio"), get("BM_Save/1000/manual_time", "ratio")), 2, "x")
    row("linear: CArray Add per item 1M/1k, over a reserved array",
        quotient(get("BM_CArrayAdd/1000000/manual_time", "ratio"), get("BM_CArrayAdd/1000/manual_time", "ratio")), 2, "x")
    row("linear: sheet per item 1M/1k",
        quotient(get("BM_Sheet/1000000/manual_time", "per_item_ns"), get("BM_Sheet/1000/manual_time", "per_item_ns")), 2, "x")
    # The list screen: the rebuild against a plain table of the same texts, then the waits.
    row("list rebuild 100k items: time / a plain table of the same texts",
        get("BM_RefreshList/100000/manual_time", "ratio"), 2, "x")
    row("linear: list rebuild per item 1M/1k, over a plain table 1M/1k",
        quotient(get("BM_RefreshList/1000000/manual_time", "ratio"), get("BM_RefreshList/1000/manual_time", "ratio")), 2, "x")
    row("edit on 100k items: RefreshList + next screen (worst of 3)", worstEdit(100000, "redraw_ms"), 25, " ms")
    row("edit on 1M items: RefreshList + next screen (worst of 3)", worstEdit(1000000, "redraw_ms"), 250, " ms")
    row("open a 1M-item list: OpenDocumentFile", quotient(get(open1M, "open_ms"), 1000), 1, " s")
    if (window != "") {
      row("window: edit on 100k items, rebuilt and painted", get("BM_WindowEdit/100000/iterations:20/manual_time", "edit_ms"), 50, " ms")
      row("window: open a 1M-item list, shown and painted",
          quotient(get("BM_WindowOpenList/1000000/iterations:3/manual_time", "open_ms"), 1000), 2, " s")
    }
    if (pdf != "") {
      # BM_PdfSheet/ITEMS/NAME_LENGTH (0: realistic names), each against the same cells painted at
      # fixed places with no layout.
      pdf10k = "BM_PdfSheet/10000/0/iterations:3/manual_time"
      pdfLong = "BM_PdfSheet/10000/250/iterations:3/manual_time"
      row("pdf sheet 10k realistic items: time / cells painted at fixed places", get(pdf10k, "ratio"), 3, "x")
      row("linear: pdf sheet 100k items / 10k items",
          quotient(get("BM_PdfSheet/100000/0/iterations:3/manual_time", "subject_ms"), get(pdf10k, "subject_ms")), 12, "x")
      row("pdf 10k names of 250 units / realistic, each over its painting",
          quotient(get(pdfLong, "ratio"), get(pdf10k, "ratio")), 2, "x")
      peak1k = get("BM_PdfPeak/1000/iterations:2/manual_time", "peak_rss_mb")
      peakLimit = peak1k == "" ? 0 : 2 * peak1k + get("BM_PdfPeak/100000/iterations:2/manual_time", "file_mb")
      row("pdf sheet 100k items, process: resident peak (2x 1k + file)",
          get("BM_PdfPeak/100000/iterations:2/manual_time", "peak_rss_mb"), int(peakLimit * 10 + 0.5) / 10, " MB")
    }
    row("start to first screen, headless: app made to first flush",
        get("BM_StartToFirstScreen/manual_time", "first_screen_ms"), 30, " ms")
    row("start to first screen, tallivex on a terminal: from exec",
        get("BM_StartOnTerminal/iterations:20/manual_time", "first_screen_ms"), 30, " ms")
    row("paint: a 1M-row list / a 1k-row list, scrolled to the end",
        quotient(get("BM_PaintList/1000000/manual_time", "paint_us"), get("BM_PaintList/1000/manual_time", "paint_us")), 1.5, "x")
    row("amount text, list amounts: FormatAmount / std::to_chars",
        get("BM_FormatAmount/0/manual_time", "ratio_to_chars"), 0.5, "x")
    row("amount text, every exponent 2^-10..2^62: FormatAmount / std::to_chars",
        get("BM_FormatAmount/1/manual_time", "ratio_to_chars"), 0.75, "x")
    downKey = "BM_DownKeyLongName/100000000/iterations:3/manual_time"
    row("Down key: a list with a 10^8-unit name / one of short names", get(downKey, "ratio"), 2, "x")
    print ""
    if (pdf != "")
      info("pdf sheet 1k / 10k / 100k / 10k long names: ms",
           sprintf("%.0f / %.0f / %.0f / %.0f (raw long / realistic %.2fx)", get("BM_PdfSheet/1000/0/iterations:3/manual_time", "subject_ms"),
                   get(pdf10k, "subject_ms"), get("BM_PdfSheet/100000/0/iterations:3/manual_time", "subject_ms"),
                   get(pdfLong, "subject_ms"), quotient(get(pdfLong, "subject_ms"), get(pdf10k, "subject_ms"))))
    info("per item at 1k / 100k / 1M items: load", perItem("BM_Load"))
    info("                                   save", perItem("BM_Save"))
    info("                                   sheet", perItem("BM_Sheet"))
    info("                                   CArray Add", perItem("BM_CArrayAdd"))
    info("load 1M items, per item / same at 1k (raw)",
         sprintf("%.2fx", quotient(get("BM_Load/1000000/manual_time", "per_item_ns"), get("BM_Load/1000/manual_time", "per_item_ns"))))
    info("CArray Add of 1M records: growth steps", get("BM_CArrayAdd/1000000/manual_time", "growth_steps"))
    info("sheet --format csv, 1M items: tallivex / reader",
         sprintf("%.0f ms / %.0f ms", get("BM_BatchSheetCsv/1000000/iterations:10/manual_time", "subject_ms"),
                 get("BM_BatchSheetCsv/1000000/iterations:10/manual_time", "baseline_ms")))
    info("sheet csv, realistic, --jobs 1: 10k / 100k / 1M / 5M items",
         sprintf("%.1f / %.1f / %.0f / %.0f ms", sheet(1, 0, 1, 10000, "subject_ms"), sheet(1, 0, 1, 100000, "subject_ms"),
                 sheet(1, 0, 1, 1000000, "subject_ms"), sheet(1, 0, 1, 5000000, "subject_ms")))
    info("                          the minimal reader",
         sprintf("%.1f / %.1f / %.0f / %.0f ms", sheet(1, 0, 1, 10000, "baseline_ms"), sheet(1, 0, 1, 100000, "baseline_ms"),
                 sheet(1, 0, 1, 1000000, "baseline_ms"), sheet(1, 0, 1, 5000000, "baseline_ms")))
    info("sheet, 1M realistic, --jobs 1: csv / text / json",
         sprintf("%.0f / %.0f / %.0f ms", sheet(1, 0, 1, 1000000, "subject_ms"), sheet(1, 1, 1, 1000000, "subject_ms"),
                 sheet(1, 2, 1, 1000000, "subject_ms")))
    info("                 default jobs: csv / text / json",
         sprintf("%.0f / %.0f / %.0f ms", sheet(1, 0, 0, 1000000, "subject_ms"), sheet(1, 1, 0, 1000000, "subject_ms"),
                 sheet(1, 2, 0, 1000000, "subject_ms")))
    info("sheet csv, realistic, 100k items: --jobs 1 / default",
         sprintf("%.1f / %.1f ms", sheet(1, 0, 1, 100000, "subject_ms"), sheet(1, 0, 0, 100000, "subject_ms")))
    info("memory, 1M items, short names: resident peak during the load",
         sprintf("%.0f bytes/item", get("BM_LoadedBytesPerItem/1000000/1/iterations:1", "peak_resident_bytes_per_item")))
    info("per item at 1k / 100k / 1M items: list rebuild", perItem("BM_RefreshList"))
    info("edit on 100k items, change / add / delete: redraw",
         sprintf("%.1f / %.1f / %.1f ms", get("BM_EditRedraw/100000/0/manual_time", "redraw_ms"),
                 get("BM_EditRedraw/100000/1/manual_time", "redraw_ms"), get("BM_EditRedraw/100000/2/manual_time", "redraw_ms")))
    info("                                   the whole edit",
         sprintf("%.1f / %.1f / %.1f ms", get("BM_EditRedraw/100000/0/manual_time", "edit_ms"),
                 get("BM_EditRedraw/100000/1/manual_time", "edit_ms"), get("BM_EditRedraw/100000/2/manual_time", "edit_ms")))
    info("edit on 1M items, change / add / delete: redraw",
         sprintf("%.1f / %.1f / %.1f ms", get("BM_EditRedraw/1000000/0/manual_time", "redraw_ms"),
                 get("BM_EditRedraw/1000000/1/manual_time", "redraw_ms"), get("BM_EditRedraw/1000000/2/manual_time", "redraw_ms")))
    info("open a list of 1k / 100k / 1M items",
         sprintf("%.1f / %.1f / %.0f ms", get("BM_OpenList/1000/manual_time", "open_ms"),
                 get("BM_OpenList/100000/manual_time", "open_ms"), get(open1M, "open_ms")))
    info("open a 1M-item list: page faults (first touches of memory)", get(open1M, "page_faults"))
    info("tallivex on a terminal: exec to its first bytes",
         sprintf("%.2f ms", get("BM_StartOnTerminal/iterations:20/manual_time", "first_bytes_ms")))
    info("paint of the list screen, 1k / 1M rows",
         sprintf("%.0f / %.0f us", get("BM_PaintList/1000/manual_time", "paint_us"), get("BM_PaintList/1000000/manual_time", "paint_us")))
    info("amount text, list amounts: FormatAmount / to_chars / snprintf",
         sprintf("%.1f / %.1f / %.1f ns", get("BM_FormatAmount/0/manual_time", "format_ns"),
                 get("BM_FormatAmount/0/manual_time", "to_chars_ns"), get("BM_FormatAmount/0/manual_time", "snprintf_ns")))
    info("amount text, every exponent: FormatAmount / to_chars / snprintf",
         sprintf("%.1f / %.1f / %.1f ns", get("BM_FormatAmount/1/manual_time", "format_ns"),
                 get("BM_FormatAmount/1/manual_time", "to_chars_ns"), get("BM_FormatAmount/1/manual_time", "snprintf_ns")))
    info("Down key and next screen, 10^8-unit name / short names",
         sprintf("%.0f / %.0f us", get(downKey, "long_us"), get(downKey, "short_us")))
    info("open the list with the 10^8-unit name", sprintf("%.0f ms", get(downKey, "open_long_ms")))
    if (missing != "") printf "\nFigures missing (a benchmark failed or was not run):\n%s", missing
    printf "\n%s\n", failed ? failed " figure(s) over the limit" : "All figures within their limits"
    exit failed ? 1 : 0
  }
' "$results"/bench_document.json "$results"/bench_memory.json "$results"/bench_batch.json "$results"/bench_view.json "$results"/bench_format.json ${window:+"$results/$window.json"} ${pdf:+"$results/$pdf.json"}
