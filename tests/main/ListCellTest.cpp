/*
 * Checks the rows of the main screen's list: how touches become presses or long presses, and what
 * a match's row shows. The touch test puts one row in a list, plays timed moves and counts what
 * the row tells its delegate. The others build a match from JSON text, wrap it in a match
 * director, hand that to a preview row and read its labels. Label places are checked with the
 * director's own text measurer, so they follow the real width of the shown text.
 */
#include "MainScreenFixture.h"

#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"

namespace {

// Records what the rows report.
class Recorder : public GameViewCellDelegate {
public:
    // Keeps the indexes and not just a count, so a report from the wrong row would show as well.
    void didPressWithIndex(uint32_t index) override { presses.push_back(index); }
    void didLongPressWithIndex(uint32_t index) override { longPresses.push_back(index); }
    std::vector<uint32_t> presses;
    std::vector<uint32_t> longPresses;
};

using ListCellTest = MainScreenFixture;

TEST_F(ListCellTest, PressAndLongPressTimings) {
    struct Move {
        // The offsets dx and dy count from where the touch began, not from the previous move, so
        // {0, 0} means back at the start.
        double after; // seconds since the previous step
        float dx;
        float dy;
    };
    struct Case {
        std::string name;
        std::vector<Move> moves;
        double releaseAfter;
        size_t presses;
        size_t longPresses;
        // Row 2 spans y 480 to 720 in the list, so the default start at 600 is in its middle. The
        // cases about the bottom row give both values themselves.
        int32_t row = 2;
        // Where the touch begins, in the list.
        Point start{300, 600};
    };
    // A press needs an early release: 0.2 s in all is one, 0.35 s is not. Straying 45 units ends
    // the touch for good even if the finger returns, while 30 is still allowed. A long press comes
    // once, after about a second, and needs no move event to set it off.
    const Case cases[] = {
        {"quick tap with jitter", {{0.1, 10, 5}}, 0.1, 1, 0},
        {"released after 350 ms", {}, 0.35, 0, 0},
        {"drifted away and back", {{0.05, 45, 0}, {0.05, 0, 0}}, 0.05, 0, 0},
        {"held 1.2 s with a wiggle", {{1.05, 5, 0}, {0.1, 0, 5}, {0.05, 3, 3}}, 0.05, 0, 1},
        {"held still 3 s, as a mouse is", {}, 3, 0, 1},
        {"held 0.9 s, then strayed", {{0.9, 0, 0}, {0.05, 60, 0}}, 1, 0, 0},
        {"released over the next row", {{0.1, 0, 30}}, 0.05, 1, 0},
        {"tap in the space under the bottom row", {}, 0.1, 0, 0, 0, Point{300, -100}},
        {"held under the bottom row", {}, 1.5, 0, 0, 0, Point{300, -100}},
        {"tap at the bottom row's lower edge", {}, 0.1, 1, 0, 0, Point{300, 0}},
    };
    // The list sits higher on the screen, so the space under its bottom row
    // can be touched.
    const Point listOrigin{0, 400};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer* list = Layer::create();
        list->setPosition(listOrigin);
        GameSettingViewCell* cell = GameSettingViewCell::create();
        cell->setContentSize(Size{720, 240});
        cell->setPosition(Point{0, 240.0f * static_cast<float>(c.row)});
        cell->setIndex(c.row);
        Recorder recorder;
        cell->setDelegate(&recorder);
        list->addChild(cell);
        runWith(list);
        // Turns the case's place in the list into a place on the screen, which is what the touches
        // are given in.
        Point start{listOrigin.x + c.start.x, listOrigin.y + c.start.y};
        touches()->touchesBegan(1, start);
        for (const Move& m : c.moves) {
            wait(m.after);
            touches()->touchesMoved(1, Point{start.x + m.dx, start.y + m.dy});
        }
        wait(c.releaseAfter);
        // In all cases the finger lifts 250 above the start, for row 2 at 850 and so over row 3.
        // The result must follow from the moves and the time, not from where the release lies.
        touches()->touchesEnded(1, Point{start.x, start.y + 250});
        // Runs one more frame without adding time, so that anything put off by the release is done
        // before the counting.
        step(0);
        EXPECT_EQ(recorder.presses.size(), c.presses);
        EXPECT_EQ(recorder.longPresses.size(), c.longPresses);
        for (uint32_t index : recorder.presses) {
            EXPECT_EQ(index, static_cast<uint32_t>(c.row));
        }
        for (uint32_t index : recorder.longPresses) {
            EXPECT_EQ(index, static_cast<uint32_t>(c.row));
        }
        // Drops the scene with the cell in it while the recorder still exists, since the cell
        // holds a pointer to it. The next case starts with a new director, which needs the test's
        // clock again.
        Director::reset();
        Director::getInstance()->setClock(&clock);
    }
}

TEST_F(ListCellTest, PreviewRowShowsTheMatch) {
    signInWith("");
    MatchDirector* md = MatchDirector::create();
    // In the board text a 1 is a tile of the player and a 3 one of the opponent. Two 1s and one 3
    // give the scores 2 and 1 checked below.
    md->setupWithGameMatch(GameMatch::matchWithMatchInfo(
        JSONParser::parserData(boardtest::matchText(boardtest::stats("1100000000000000000000003")))
            ->getDictionaryObject()));
    GamePreviewViewCell* fresh = GamePreviewViewCell::create();
    EXPECT_EQ(fresh->getStatusLabel()->getString(), "Waiting For Turn");
    EXPECT_EQ(fresh->getOpponentLabel()->getString(), "wait an opponent");
    EXPECT_EQ(fresh->getOwnScoreLabel()->getString(), "00");

    // In the background an unforced update changes nothing.
    center->setIsInForground(false);
    // Handing over the match asks for an unforced update, which is put off in the background, so
    // the old score stays. Only the forced update fills the labels.
    fresh->setUpWithMatchDirector(md);
    EXPECT_EQ(fresh->getOwnScoreLabel()->getString(), "00");
    fresh->updateView(true);
    EXPECT_EQ(fresh->getStatusLabel()->getString(), "Your Turn");
    EXPECT_EQ(fresh->getOpponentLabel()->getString(), "Bo");
    EXPECT_EQ(fresh->getOwnScoreLabel()->getString(), "2");
    EXPECT_EQ(fresh->getOppScoreLabel()->getString(), "1");
    ASSERT_NE(fresh->getPreviewLayer(), nullptr);
    EXPECT_FLOAT_EQ(fresh->getPreviewLayer()->getPosition().x, 30);
    // Put back because the flag belongs to the shared center and not to this row.
    center->setIsInForground(true);
}

// A long nickname is shortened to stay inside the row, and the scores keep
// clear of the dash whatever their width.
TEST_F(ListCellTest, NameAndScoresStayInsideTheirPlaces) {
    struct Case {
        std::string name;
        std::string opponent;
        int own;
        int opp;
    };
    // Score and name widths vary together, since the scores are laid out one after the other. The
    // two-byte letters make a cut at an arbitrary byte likely to split one.
    const Case cases[] = {
        {"short name, one digit each", "Bo", 1, 0},
        {"long name, two digits each", "Montgomery-Smythe of the Long Name", 12, 10},
        {"long name of two-byte letters, two digits first",
         std::string(30, 'x') + "\xC3\xAB\xC3\xAB", 13, 2},
        {"two-byte letters only",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9",
         0, 11},
    };
    signInWith("");
    const TextMeasurer* measurer = Director::getInstance()->getTextMeasurer();
    // Measures with the label's own font and size, so the result also holds for a label whose font
    // was changed to fit.
    auto width = [measurer](const Label* label) {
        return measurer->measureWidth(label->getFontPath(), label->getFontSize(),
                                      label->getString());
    };
    // A label's position is its middle, so half the box width is taken off to get the left edge,
    // from which the text is taken to run.
    auto left = [](const Label* label) {
        return label->getPosition().x - label->getDimensions().width / 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes one 1 per own point and one 3 per opponent's point, then fills up with 0 to the
        // 25 tiles of a board. Own and opponent's points together must not exceed 25, or the
        // resize would cut some off: 12 + 10 leaves 3 empty.
        std::string states = std::string(static_cast<size_t>(c.own), '1') +
                             std::string(static_cast<size_t>(c.opp), '3');
        states.resize(25, '0');
        std::string players = boardtest::jsonArray(
            {boardtest::player("me", "Ann"), boardtest::player("you", c.opponent)});
        MatchDirector* md = MatchDirector::create();
        md->setupWithGameMatch(GameMatch::matchWithMatchInfo(
            JSONParser::parserData(
                boardtest::matchText(boardtest::stats(states), "", true, players))
                ->getDictionaryObject()));
        GamePreviewViewCell* row = GamePreviewViewCell::create();
        row->setUpWithMatchDirector(md);

        Label* name = row->getOpponentLabel();
        const std::string& shown = name->getString();
        // The row is 720 wide, and the text must end at least 20 before its right edge.
        EXPECT_LE(left(name) + width(name), 720 - 20);
        EXPECT_EQ(name->getLineCount(), 1u);
        // A name up to 400 wide is shown whole. A wider one must be a true beginning of the name
        // followed by the ellipsis, which is three bytes long.
        if (measurer->measureWidth(name->getFontPath(), name->getFontSize(), c.opponent) <= 400) {
            EXPECT_EQ(shown, c.opponent);
        } else {
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
            // A search backwards from position 0 can match only there, so 0 means that the name
            // starts with the shown part.
            EXPECT_EQ(c.opponent.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
            // Walks the text letter by letter. A length of 0 marks a broken sequence, and the
            // ASSERT also ends the loop there, which would otherwise stand still.
            for (size_t at = 0; at < shown.size();) {
                size_t length = utf8SequenceLength(shown, at);
                ASSERT_GT(length, 0u) << "cut inside a letter at " << at;
                at += length;
            }
        }

        Label* own = row->getOwnScoreLabel();
        Label* dash = row->getDashLabel();
        Label* opp = row->getOppScoreLabel();
        EXPECT_EQ(own->getString(), std::to_string(c.own));
        // The own score starts at 240 whatever its width. The dash and the opponent's score move
        // to the right as needed, each at least 10 after the measured end of the text before it.
        EXPECT_FLOAT_EQ(left(own), 240);
        EXPECT_GE(left(dash), left(own) + width(own) + 10);
        EXPECT_GE(left(opp), left(dash) + width(dash) + 10);
    }
}

} // namespace

namespace {

TEST_F(ListCellTest, RowOfThePlayersMoveShowsTheTimeLeftAndALeftMatchItsResult) {
    struct Case {
        const char* name;
        const char* members;
        const char* status;
    };
    // The time is in seconds and rounded down: 259200 / 86400 is 3 days and 2700 / 60 is 45
    // minutes. One second short of two days is still given in hours, 172799 / 3600 = 47. A match
    // somebody left shows its result instead, a win if that was the opponent.
    const Case cases[] = {
        {"no clock", "", "Your Turn"},
        {"days", R"(,"move_time_left":259200)", "Your Turn \u00B7 3 days left"},
        {"under an hour", R"(,"move_time_left":2700)", "Your Turn \u00B7 45 minutes left"},
        {"the longest", R"(,"move_time_left":172799)", "Your Turn \u00B7 47 hours left"},
        {"left by the opponent", R"(,"left_by":"you")", "You Win"},
        {"run out on me", R"(,"left_by":"me")", "You Lose"},
    };
    signInWith("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = boardtest::matchText(boardtest::stats("1100000000000000000000003"));
        // Puts the members in front of the closing brace of the match object, which is why each of
        // them begins with a comma.
        text.insert(text.size() - 1, c.members);
        MatchDirector* md = MatchDirector::create();
        md->setupWithGameMatch(
            GameMatch::matchWithMatchInfo(JSONParser::parserData(text)->getDictionaryObject()));
        GamePreviewViewCell* row = GamePreviewViewCell::create();
        row->setUpWithMatchDirector(md);
        Label* status = row->getStatusLabel();
        EXPECT_EQ(status->getString(), c.status);
        // Inside the row, the plain statuses in their own size.
        float left = status->getPosition().x - status->getDimensions().width / 2;
        float width = Director::getInstance()->getTextMeasurer()->measureWidth(
            status->getFontPath(), status->getFontSize(), status->getString());
        // The limit is the row's 720 less a margin of 20, with half a unit allowed for rounding.
        EXPECT_LE(left + width, 700.5f);
        // Picks out the statuses without a time, of at most 9 bytes such as "Your Turn". They must
        // keep size 40, while the longer ones may be set smaller to fit.
        if (std::string(c.status).size() < 10) {
            EXPECT_FLOAT_EQ(status->getFontSize(), 40);
        }
    }
}

} // namespace
