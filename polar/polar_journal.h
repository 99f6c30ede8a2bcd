#pragma once
// The journal of a results folder, polar.journal: the identity of the request on its
// first line, then a line for each point as it ends, in the order they end (rewritten in
// the request's order when the sweep stops or ends), holding
// everything polar.csv, polar.jsonl and the polar_re*.txt tables are made of (reals
// written so that they read back to the same bits). With it an interrupted sweep goes
// on where it stopped (polar --resume) and ends with the files an uninterrupted sweep
// writes, and a folder is known to hold the files of one request and no other.
//
// Layout, one record a line, fields split by tabs:
//   polar-journal  1  IDENTITY  POINTS
//   point  INDEX  STATUS  RE  ALFA  ITER  ENDING  <the 16 reals of the case summary>
//          COSA  SINA  FAILURE  CONSOLE
// The coupled method's points (the request's method says which record a journal holds):
//   coupled  INDEX  STATUS  RE  ALFA  ITERATIONS  RESIDUAL  CL  CD  CDf  CDp  CM
//            XTR_UPPER  XTR_LOWER  CH  ALFA_RUN  RE_RUN  OFF_TREND  EXPECTED_CL  OTHER
//            OTHER_CL  FAILURE
// (ALFA_RUN [deg] and RE_RUN: where the point ran, the angle a target lift found and the
// Reynolds number of a fixed loading; a target lift's ALFA is 0, its lift the request's.
// The check of the point's branch, coupled::BranchCheck: OFF_TREND 0 or 1, OTHER "-"
// when no other solution was found, otherwise below, above or cold.)
// Its distributions are not journalled: the files of a Reynolds number that ended are
// written before its points are journalled, and a resumed sweep recomputes every
// Reynolds number not wholly in the journal (reopenIncompleteChains): the chains, the
// later runs of a request that turns and the check of the branches all stay within one
// Reynolds number.
// INDEX counts points in the request's order (Reynolds number by Reynolds number);
// RE and ALFA are the requested values; FAILURE and CONSOLE are text with \\, \t, \n
// and \r escaped. A last line without its line end (a run killed while writing it) is
// ignored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

constexpr const char* kJournalFile = "polar.journal";

// Sixteen hexadecimal digits that change with anything the files of `request` depend
// on: the program's version, the profile (its coordinate file, name and origin), the
// Reynolds numbers (or Re sqrt(CL) of a fixed loading), the angles or target lifts, the
// transition option and the distribution angles.
std::string requestIdentity(const PolarRequest& request);

// The first line of the journal of `request`.
std::string journalHeader(const PolarRequest& request);

// The line of the point `index` (in the request's order) once it has ended.
std::string journalLine(std::size_t index, const PolarPoint& point);

// The identity the first line of a journal names; empty when `text` is not a journal.
std::string journalIdentity(std::string_view text);

// Puts the ended points of journal `text` into `points` (as pendingPoints gives them)
// and returns how many it read. Throws common::RunError when the journal is of another
// request or has a malformed line.
std::size_t readJournal(std::string_view text, const PolarRequest& request,
                        std::vector<PolarPoint>& points);

// Whether the polar command writes files of this name in a results folder: profile.dat,
// polar.csv, polar.jsonl, polar.journal, polar_re*.txt, cp_re*.csv, bl_re*.csv, and
// any of these with ".tmp" added (a file being written).
bool isPolarFileName(std::string_view name);

}  // namespace polar
