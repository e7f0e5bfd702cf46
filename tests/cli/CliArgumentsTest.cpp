// The command line as a table: what each accepted form means, and that every bad form is refused
// with a message naming the bad part (the program turns it into exit code 2 and a usage line).
#include "cli/CliArguments.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quenthal::cli {
namespace {

// Words toggles on each quote without keeping it and, because a quote also sets `any`, a pair of
// quotes with nothing between still yields a word: "play --sine ''" gives "play", "--sine" and an
// empty word, which the table's "--sine: empty" row relies on. A quote left open keeps the rest of
// the line, blanks included, in one word.
std::vector<std::string> Words(const std::string& line) {
    // Words split on blanks; a part in single quotes stays one word.
    std::vector<std::string> words;
    std::string word;
    // `quoted` means a quote is open; `any` means the current word has begun, even if it is still
    // empty.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            // With `any` false, a run of blanks or a leading blank adds no empty word, so "" gives
            // no words at all and reaches the "no command" row.
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank after it, so it is added here; a line ending in '' adds an empty
    // word.
    if (any) words.push_back(word);
    return words;
}

// One row of the refusal table: a command line as it would be typed, and a piece of text the
// EUsage message must contain.
struct TBadCase {
    const char* Line;
    // Matched as a substring, so it can be just the part that names the bad token.
    const char* Names;  // a part of the message that names what is wrong
};

// GoogleTest finds this overload by argument lookup and prints the typed line for a row, instead
// of the struct's raw bytes.
void PrintTo(const TBadCase& bad, std::ostream* out) { *out << bad.Line; }

class BadArguments : public ::testing::TestWithParam<TBadCase> {};

// Each row must end in EUsage; if ParseArguments returns, FAIL ends the test as a failure. An
// exception of another type is not caught here, so GoogleTest reports it as a failure too.
TEST_P(BadArguments, AreRefusedNamingTheBadPart) {
    const TBadCase& bad = GetParam();
    try {
        ParseArguments(Words(bad.Line));
        // FAIL returns from the test body and throws nothing, so the catch below does not run for
        // an accepted line.
        FAIL() << "accepted: " << bad.Line;
    } catch (const EUsage& usage) {
        // Substring search: "--master -91" passes if the full message adds the allowed range after
        // it.
        EXPECT_NE(std::string(usage.what()).find(bad.Names), std::string::npos)
            << bad.Line << " -> " << usage.what();
    }
}

// Rows cover each command's options, since an option is refused for a command it does not belong
// to. "play --pink=-6 --yes=1" shows that NAME=VALUE is taken for an option with a value and
// refused for a switch.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(
        TBadCase{"", "no command"},
        TBadCase{"fly --sine all:1000@-6", "unknown command \"fly\""},
        TBadCase{"play", "play needs a SIGNAL"},
        TBadCase{"play --noise 3", "unknown option \"--noise\""},
        TBadCase{"play stray --pink -6", "unexpected argument \"stray\""},
        TBadCase{"play --sine '1:abc@-6'", "frequency \"abc\" is not a number"},
        TBadCase{"play --sine '1:-5@-6'", "frequency \"-5\""},
        TBadCase{"play --sine '1:0@-6'", "must be above 0 Hz"},
        TBadCase{"play --sine '1:1000'", "expected FREQ@DB"},
        TBadCase{"play --sine '1:1000@loud'", "level \"loud\""},
        TBadCase{"play --sine '1:1000@6'", "level \"6\" must lie within -100 and 0 dB"},
        TBadCase{"play --sine '1:1000@-120'", "level \"-120\""},
        TBadCase{"play --sine '1000@-6'", "expected OUT:"},
        TBadCase{"play --sine '0:1000@-6'", "--sine output 0 must lie within 1 and 256"},
        TBadCase{"play --sine 'x:1000@-6'", "output \"x\""},
        TBadCase{"play --sine '1:100@-6 1:200@-6'", "output named twice"},
        TBadCase{"play --sine '1:1@-1,2@-1,3@-1,4@-1'", "at most 3 sines"},
        TBadCase{"play --sine ''", "--sine: empty"},
        TBadCase{"play --square '1:1000@-6/3%'", "ratio 3 must lie within 5 and 95"},
        TBadCase{"play --square '1:1000@-6/half'", "ratio \"half\""},
        TBadCase{"play --sweep 20-20000@-6", "expected START-STOP@DB/SECONDS"},
        TBadCase{"play --sweep 2000-200@-6/5", "stop frequency must lie above the start"},
        TBadCase{"play --sweep 20-20000@-6/31", "duration 31 must lie within 1 and 30"},
        TBadCase{"play --sweep 20.5-20000@-6/5", "start frequency \"20.5\""},
        TBadCase{"play --pink 3", "level \"3\""},
        TBadCase{"play --white", "--white needs a value"},
        TBadCase{"play --pink -6 --white -6", "only one signal"},
        TBadCase{"play --pink -6 --loop", "--loop belongs to --sweep"},
        TBadCase{"play --pink -6 --triangular", "--triangular belongs to --white"},
        TBadCase{"play --pink -6 --burst 3", "--burst belongs to --sine"},
        TBadCase{"play --sine all:1000@-6 --burst 100", "--burst 100 must lie within 1 and 99"},
        TBadCase{"play --sine all:1000@-6 --master -91", "--master -91"},
        TBadCase{"play --sine all:1000@-6 --master 1", "--master 1"},
        TBadCase{"play --preset 33", "--preset 33 must lie within 1 and 32"},
        TBadCase{"play --preset one", "--preset \"one\""},
        TBadCase{"play --pink -6 --file my.qth", "--file belongs to presets and --preset"},
        TBadCase{"play --pink -6 --rate 22050", "--rate 22050"},
        TBadCase{"play --pink -6 --seconds -1", "--seconds \"-1\""},
        TBadCase{"play --pink -6 --seconds 0", "--seconds 0 must be above 0"},
        TBadCase{"play --pink -6 --out x.wav", "option --out does not belong to play"},
        TBadCase{"play --pink -6 --pink -3", "option --pink given twice"},
        TBadCase{"play --pink -6 --json --json", "option --json given twice"},
        TBadCase{"play --pink=-6 --yes=1", "option --yes takes no value"},
        TBadCase{"render --seconds 1 --pink -6", "render needs --out"},
        TBadCase{"render --out a.wav --pink -6", "render needs --seconds"},
        TBadCase{"render --out a.wav --seconds 1", "render needs a SIGNAL"},
        TBadCase{"render --out a.wav --seconds 1 --type 21 --pink -6", "--type 21"},
        TBadCase{"render --out a.wav --seconds 1 --outputs 0 --pink -6", "--outputs 0"},
        TBadCase{"render --out a.wav --seconds 1 --outputs 8 --sine '99:1000@-6'", "output 99 of the signal is beyond --outputs 8"},
        TBadCase{"render --out a.wav --seconds 1 --driver JACK --pink -6", "option --driver does not belong to render"},
        TBadCase{"presets --sine all:1000@-6", "option --sine does not belong to presets"},
        TBadCase{"drivers --seconds 3", "option --seconds does not belong to drivers"},
        TBadCase{"walk --pink -6", "option --pink does not belong to walk"},
        TBadCase{"walk --master -6", "walk needs --sine"},
        TBadCase{"walk --sine '1:1000@-6'", "give it as all:"},
        TBadCase{"walk --sine all:1000@-6 --order 1,x", "--order output \"x\""},
        TBadCase{"walk --sine all:1000@-6 --dwell 0", "--dwell 0"}));

TEST(Arguments, SineGroupsKeepTheirTextsAndPutAllFirst) {
    // The quotes keep "2:1000@-6,440.5@-20.5 all:100@-40" as one word, so blanks separate output
    // groups and commas separate the tones of one output.
    const TOptions options = ParseArguments(Words("play --seconds 2.5 --sine '2:1000@-6,440.5@-20.5 all:100@-40'"));
    EXPECT_EQ(options.Command, TCommand::Play);
    ASSERT_TRUE(options.Seconds);
    EXPECT_DOUBLE_EQ(*options.Seconds, 2.5);
    ASSERT_EQ(options.Signal.Kind, TSignalKind::Sine);
    ASSERT_EQ(options.Signal.Sines.size(), 2u);
    EXPECT_EQ(options.Signal.Sines[0].iOutput, 0);  // "all" applies first, outputs named alone override it
    // Output 2 was typed before "all" yet sits at index 1, so the parser reorders the groups
    // rather than keeping typed order.
    const TSineOutput& two = options.Signal.Sines[1];
    EXPECT_EQ(two.iOutput, 2);
    ASSERT_EQ(two.Tones.size(), 2u);
    EXPECT_EQ(two.Tones[1].Frequency.stText, "440.5");
    // Each value keeps its typed text; "440.5" is not whole, while "-6" is.
    EXPECT_FALSE(two.Tones[1].Frequency.Whole());
    EXPECT_DOUBLE_EQ(two.Tones[1].GainDb.dValue, -20.5);
    EXPECT_TRUE(two.Tones[0].GainDb.Whole());
    // Output 2 has two tones, so two sines per output; the highest output named is 2, and "all"
    // does not count as an output number here.
    EXPECT_EQ(options.Signal.SinesPerOutput(), 2);
    EXPECT_EQ(options.Signal.HighestOutput(), 2);
}

TEST(Arguments, EachSignalKindAndItsSwitches) {
    // "--out=o.wav" checks the NAME=VALUE form for an option that takes a value.
    auto square = ParseArguments(Words("render --out=o.wav --outputs 8 --type 18 --rate 96000 --seconds 1 --square '3:500@-3/25%'"));
    EXPECT_EQ(square.stOut, "o.wav");
    EXPECT_EQ(square.iOutputs, 8);
    EXPECT_EQ(square.iSampleType, 18);
    EXPECT_EQ(*square.Rate, 96000);
    EXPECT_EQ(square.Signal.Squares.at(0).iRatioPercent, 25);
    // A square without "/N%" gets a 50 percent ratio.
    EXPECT_EQ(ParseArguments(Words("play --square all:500@-3")).Signal.Squares.at(0).iRatioPercent, 50);

    auto sweep = ParseArguments(Words("play --sweep 20-20000@-6/10 --loop"));
    EXPECT_EQ(sweep.Signal.Sweep.iStart, 20);
    EXPECT_EQ(sweep.Signal.Sweep.iStop, 20000);
    EXPECT_EQ(sweep.Signal.Sweep.iSeconds, 10);
    // --loop is only accepted after --sweep, as the table's "--loop belongs to --sweep" row shows.
    EXPECT_TRUE(sweep.Signal.Sweep.boLoop);

    auto white = ParseArguments(Words("play --white -12 --triangular --master -6.5 --yes --json"));
    EXPECT_EQ(white.Signal.Kind, TSignalKind::White);
    EXPECT_TRUE(white.Signal.boTriangular);
    EXPECT_DOUBLE_EQ(white.Signal.MasterDb->dValue, -6.5);
    EXPECT_TRUE(white.boYes);
    EXPECT_TRUE(white.boJson);

    // --file is accepted with --preset; with other signals it is refused.
    auto preset = ParseArguments(Words("render --out o.wav --seconds 1 --preset 4 --file keys.qth"));
    EXPECT_EQ(preset.Signal.iPresetKey, 4);
    EXPECT_EQ(*preset.PresetFile, "keys.qth");

    auto burst = ParseArguments(Words("play --sine all:1000@0 --burst 12"));
    EXPECT_EQ(*burst.Signal.BurstFrames, 12);

    // The quoted driver name stays one word; --order keeps the typed order 3,1,2 rather than
    // sorting it.
    auto walk = ParseArguments(Words("walk --driver 'WAV File Writer' --dwell 0.5 --order 3,1,2 --sine all:1000@-20"));
    EXPECT_EQ(*walk.Driver, "WAV File Writer");
    EXPECT_EQ(walk.Order, (std::vector<int32_t>{3, 1, 2}));
    EXPECT_DOUBLE_EQ(walk.dDwell, 0.5);

    auto presets = ParseArguments(Words("presets --file keys.qth --json"));
    EXPECT_EQ(presets.Command, TCommand::Presets);
}

TEST(Arguments, UsageLinesNameEveryCommand) {
    // The usage text must hold "quenthal-cli " followed by each command's name, which gives one
    // usage line per command.
    const std::string usage = UsageText();
    for (const char* command : {"drivers", "play", "render", "presets", "walk"})
        EXPECT_NE(usage.find(std::string("quenthal-cli ") + command), std::string::npos) << command;
    EXPECT_EQ(CommandNamed("render"), TCommand::Render);
    // An unknown name gives a result that tests false, which is the value behind the "unknown
    // command" refusal.
    EXPECT_FALSE(CommandNamed("fly"));
}

}  // namespace
}  // namespace quenthal::cli
