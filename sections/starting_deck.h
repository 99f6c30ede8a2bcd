#pragma once
// A starting input deck DADOS for the airfoil program: one Reynolds number and a list
// of angles of attack.
//
//   record 1   coordinate file name (the program reads 20 characters)
//   record 2   the four output switches (BL to GRAFIC, potential flow to GRAFIC, CAMLIM, POTEN)
//   record 3   transition option; options 2 to 4 are followed by the imposed position(s)
//   record 4   Reynolds number
//   record 5   first angle of attack [deg]
//   then "1" and the next angle, for every further angle; at the end "0" and "0".

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sections {

constexpr std::size_t kMaxAngles = 200;  // each case runs 21 passes: more is a typo

struct DeckRequest {
  std::string coordinateFile;  // as the program will open it, at most 20 characters
  std::array<int, 4> switches = {1, 1, 1, 1};
  int transition = 1;            // ITRANS: 0 H-Rex, 1 or 5 Cebeci & Smith, 2..4 imposed
  double upperTransition = 0.0;  // XTREXT for options 2 and 4 [% chord]
  double lowerTransition = 0.0;  // XTRINT for options 3 and 4 [% chord]
  double reynolds = 0.0;         // RE, above 100
  std::vector<double> angles;    // ALFA of each case [deg]
};

// The deck's text (LF line ends, a short comment after each value, which the program
// ignores). Throws common::RunError for a file name that is empty, longer than 20
// characters or starts with a blank, switches not 0 or 1, a transition option outside
// 0..5, an imposed position outside 0..100, a Reynolds number not above 100, or no angle.
std::string writeStartingDeck(const DeckRequest& request);

// Angles from "a:b:step" (a, a + step, ... up to b, either direction), "a,b,c" (items
// as splitListItems reads them), or a list whose items are angles or such ranges
// ("0:16:1,16:0:-1", in that order). Throws common::RunError for malformed text, an empty
// item, a zero step or a step against the
// direction from a to b, or more than kMaxAngles angles.
std::vector<double> parseAngleList(std::string_view text);

// Target lifts CL from a list text read as parseAngleList reads angles, the messages
// speaking of lifts; at most kMaxAngles of them.
std::vector<double> parseLiftList(std::string_view text);

}  // namespace sections
