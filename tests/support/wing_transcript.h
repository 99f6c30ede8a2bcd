#pragma once
// The console transcript of the tapered wing of examples/wing-tapered: the answers, the
// dialogue's questions, and the whole console text with one section at y = 2.5. The
// in-memory runs and the built program must both write it byte for byte.

#include <string>

namespace test_support {

// The dialogue lines before the results, whatever the answers.
inline const std::string kWingQuestions =
    "  Input of wing geometry\r\n"
    "  !\r\n"
    "  Chord at the root is the reference length\r\n"
    "  !\r\n"
    "  Semi-span (b/2) ?\r\n"
    "  Chord at the tip ?\r\n"
    "  Twist angle at the root (degrees) ?\r\n"
    "  Twist angle at the tip (degrees) ?\r\n"
    "  !\r\n"
    "  Wing section parameters \r\n"
    "  !\r\n"
    "  Lift slope ? (degrees-1) \r\n"
    "  Zero lift angle ? (degrees) \r\n"
    "  !\r\n"
    "  Angle of attack (degrees) ? \r\n"
    "  !\r\n";

// Semi-span 5, tip chord 0.5, twist 0 and -3 deg, lift slope 0.1 per deg, zero-lift
// angle -2 deg, angle of attack 4 deg; the section answers follow.
inline const std::string kTaperedWingAnswers = "5\n0.5\n0\n-3\n0.1\n-2\n4\n";

// The console of kTaperedWingAnswers followed by "1\n2.5\n\n" (one section at y = 2.5).
inline std::string taperedWingTranscript() {
  return kWingQuestions +
         " Geometrical parameters of the wing\r\n"
         " S     =    7.50000000000000     \r\n"
         " ar    =    13.3333333333333     \r\n"
         " Aerodynamic Coefficients\r\n"
         " cl    =   0.409571191586850     \r\n"
         " cdi   =   4.254349885193658E-003\r\n"
         " e     =   0.941319357715402     \r\n"
         "  Number of specific spanwise sections required ?\r\n"
         "  y coordinate of section           1\r\n"
         "  Section at y             =   2.50000000000000     \r\n"
         "  Circulation              =  0.155248128628294     \r\n"
         "  Lift coefficient         =  0.418358633659170     \r\n"
         "  Geometric angle of attack=   2.50000000000000     \r\n"
         "  Effective angle of attack=   2.18358633659170     \r\n"
         "  Induced angle of attack  =  0.316413663408303     \r\n"
         "  press any key to stop\r\n";
}

}  // namespace test_support
