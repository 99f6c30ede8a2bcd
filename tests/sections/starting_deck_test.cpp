#include "sections/starting_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/run_error.h"

namespace {

using sections::DeckRequest;

TEST(StartingDeck, WritesOneRecordPerLineWithContinuations) {
  DeckRequest request;
  request.coordinateFile = "naca2412.dat";
  request.switches = {1, 0, 1, 0};
  request.transition = 4;
  request.upperTransition = 30.0;
  request.lowerTransition = 50.5;
  request.reynolds = 3e6;
  request.angles = {-4.0, 0.0, 2.25};
  EXPECT_EQ(sections::writeStartingDeck(request),
            "naca2412.dat         coordinate file\n"
            "1 0 1 0              switches: BL to GRAFIC, potential to GRAFIC, CAMLIM, POTEN\n"
            "4                    transition option (0 H-Rex, 1 Cebeci & Smith, 2-4 imposed)\n"
            "30.0 50.5            imposed on EXTRADORSO, INTRADORSO [% c]\n"
            "3.0000E+06           Reynolds number\n"
            "-4.0                 angle of attack [deg]\n"
            "1                    another angle follows\n"
            "0.0                  angle of attack [deg]\n"
            "1                    another angle follows\n"
            "2.25                 angle of attack [deg]\n"
            "0                    no further angle\n"
            "0                    no further Reynolds number: end\n");
}

TEST(StartingDeck, ImposedPositionFollowsOptionsTwoAndThreeOnly) {
  DeckRequest request;
  request.coordinateFile = "a.dat";
  request.reynolds = 1e6;
  request.angles = {2.0};
  request.upperTransition = 40.0;
  request.lowerTransition = 60.0;
  const auto lines = [&](int option) {
    request.transition = option;
    const std::string deck = sections::writeStartingDeck(request);
    return static_cast<int>(std::count(deck.begin(), deck.end(), '\n'));
  };
  EXPECT_EQ(lines(1), 7);
  EXPECT_EQ(lines(0), 7);
  EXPECT_EQ(lines(2), 8);
  EXPECT_EQ(lines(3), 8);
  request.transition = 3;
  EXPECT_NE(sections::writeStartingDeck(request).find("\n60.0 "), std::string::npos);
}

TEST(StartingDeck, RefusesWhatTheProgramCannotRead) {
  const auto refused = [](DeckRequest request) {
    try {
      sections::writeStartingDeck(request);
      return false;
    } catch (const common::RunError&) {
      return true;
    }
  };
  DeckRequest good;
  good.coordinateFile = "a.dat";
  good.reynolds = 1e6;
  good.angles = {0.0};
  EXPECT_FALSE(refused(good));
  for (const char* name : {"", "a_name_of_21_chars.xy", " lead.dat"}) {
    DeckRequest r = good;
    r.coordinateFile = name;
    EXPECT_TRUE(refused(r)) << name;
  }
  DeckRequest r = good;
  r.reynolds = 100.0;  // the program wants more than 100
  EXPECT_TRUE(refused(r));
  r = good;
  r.transition = 6;
  EXPECT_TRUE(refused(r));
  r = good;
  r.transition = 2;
  r.upperTransition = 120.0;
  EXPECT_TRUE(refused(r));
  r = good;
  r.switches = {1, 2, 1, 1};
  EXPECT_TRUE(refused(r));
  r = good;
  r.angles.clear();
  EXPECT_TRUE(refused(r));
}

TEST(StartingDeck, AngleListsFromRangesOrLists) {
  const std::vector<std::pair<const char*, std::vector<double>>> cases = {
      {"-4:12:4", {-4, 0, 4, 8, 12}},
      {"0:1:0.25", {0, 0.25, 0.5, 0.75, 1}},
      {"0:0.3:0.1", {0, 0.1, 0.2, 0.30000000000000004}},  // the last angle is kept
      {"5:-5:-5", {5, 0, -5}},
      {"0:3:2", {0, 2}},
      {"2.5", {2.5}},
      {"-2,0,4", {-2, 0, 4}},
      {"-2, 0 4", {-2, 0, 4}},
      {"0:2:1,2:0:-1", {0, 1, 2, 2, 1, 0}},  // a sweep up and down, in that order
      {"-1, 0:2:1", {-1, 0, 1, 2}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(sections::parseAngleList(text), expected) << text;
  }
  for (const char* bad :
       {"", "0:10", "0:10:0", "0:10:-1", "a:b:c", "0:1000:1", "1,x", "1,,2", "1,2,", ",1", "1, ,2",
        " , ", "0:2:1,2:0:1", "0:2,3", "0:500:1,500:0:-1"}) {
    EXPECT_THROW(sections::parseAngleList(bad), common::RunError) << bad;
  }
}

}  // namespace
