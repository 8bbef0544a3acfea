// The preview pane: counting the frames of a playing GIF, pausing on and stepping through the
// frames the engine composes, ends of passes that arrive after the pane moved on, stills.
#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>

#include "framvex/gif/GifImage.h"
#include "framvex/GifPreview.h"
#include "framvex/graphics/ImageIO.h"
#include "framvex/util/FileUtils.h"
#include "GSTask.h"
#include "PreviewPlayer.h"
#include "TestSupport.h"

using namespace tolbex;
using testsupport::TGifFrameLayout;
using testsupport::TGifLayout;

namespace {

// Where the counted frame lands: frames of zero width or height are never shown.
std::vector<int> ShownFrames(const framvex::TGIFImage& gif) {
  // Maps a counted position to an image in the file. For images A, empty, B, C the result is 0, 2,
  // 3, so counted frame 1 is image 2.
  std::vector<int> shown;
  for (int i = 0; i < gif.Count(); ++i)
    if (!gif.GetImage(i).Bounds().Empty()) shown.push_back(i);
  return shown;
}

// Empty when the two agree; else the first differing pixel.
QString Difference(const QImage& shown, const framvex::TBitmap& expected) {
  // Sizes are compared first, so that the loops below stay inside both pictures.
  if (shown.width() != expected.Width() || shown.height() != expected.Height())
    return QStringLiteral("size %1x%2, expected %3x%4").arg(shown.width()).arg(shown.height()).arg(expected.Width()).arg(expected.Height());
  const int bytes = expected.BytesPerPixel();
  for (int y = 0; y < expected.Height(); ++y) {
    const uint8_t* row = expected.ScanLine(y);
    for (int x = 0; x < expected.Width(); ++x) {
      // The engine's rows hold blue, green, red in that order, with a step of BytesPerPixel. The
      // bitmap must therefore have at least three bytes a pixel.
      const QRgb want = qRgb(row[x * bytes + 2], row[x * bytes + 1], row[x * bytes]);
      // The alpha of the shown pixel is forced to opaque to match qRgb, so colours alone are
      // compared.
      const QRgb got = shown.pixel(x, y) | 0xFF000000u;
      if (got != want) return QStringLiteral("pixel %1,%2: %3 instead of %4").arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16);
    }
  }
  return {};
}

// Reads the file afresh and composes the frame without the player, so the expected picture does
// not depend on the player's state. shownIndex counts shown frames from 0; at() throws for one out
// of range, including -1.
QString EngineFrameDifference(const QImage& shown, const std::string& file, int shownIndex) {
  framvex::TGIFImage gif;
  gif.LoadFromFile(file);
  const int index = ShownFrames(gif).at(static_cast<size_t>(shownIndex));
  return Difference(shown, *framvex::MakeSubImagePreviewBmp(gif, index, gif.GetBackgroundColorEx()));
}

// The four enabled states in one value, so a single check covers the whole bar. Playing is {false,
// true, false, false}, paused or stopped is {true, false, true, true}, and an empty pane or a
// still has all four false.
struct TButtons {
  bool play, pause, prior, next;
  bool operator==(const TButtons&) const = default;
};

// Frames over a partly covered screen with transparency and all three disposals, so that a
// wrong composition shows in the pixels.
TGifLayout LayeredAnimation(int frames, int delayCs) {
  TGifLayout design;
  design.Width = 24;
  design.Height = 18;
  design.GlobalPalette = testsupport::TestPalette(16);
  design.BackgroundIndex = 4;
  for (int i = 0; i < frames; ++i) {
    // Frames move about but stay inside the 24 by 18 screen: the furthest right edge is 12 + 10 =
    // 22 and the lowest 6 + 8 = 14. Colours run from 5 to 14, clear of the background index 4 and
    // the transparent index 0. Frame 7, for example, sits at 6,6 with colour 12 and disposal 3.
    TGifFrameLayout frame = testsupport::SolidFrame(i % 5 * 3, i % 4 * 2, 10, 8, static_cast<uint8_t>(5 + i % 10), delayCs);
    frame.Disposal = i % 4;
    frame.TransparentIndex = 0;
    // Every third pixel becomes transparent. As rows are 10 wide, the holes shift from row to row:
    // columns 0, 3, 6, 9 in the first, then 2, 5, 8 in the second.
    for (size_t p = 0; p < frame.Pixels.size(); p += 3) frame.Pixels[p] = 0;
    design.Frames.push_back(frame);
  }
  return design;
}

}  // namespace

// Plays small made GIFs in a real TPreviewPlayer and watches it from outside: through its signals,
// its frame text, its picture and the enabled state of its buttons. Pictures are checked against
// frames composed separately by the engine. Buttons are found by object name, so renaming one in
// the player means changing the names used here.
class PreviewPlayerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TTempDir> FDir;

  std::string MakeGif(const std::string& name, const TGifLayout& design) {
    const std::string file = FDir->File(name);
    testsupport::MakeGif(file, design);
    return file;
  }
  static TButtons Buttons(TPreviewPlayer& player) {
    auto enabled = [&](const char* name) { return player.findChild<QAbstractButton*>(name)->isEnabled(); };
    return {enabled("btnPlay"), enabled("btnPause"), enabled("btnPriorFrame"), enabled("btnNextFrame")};
  }
  // click() does nothing on a disabled button, so a step that has no effect is not by itself proof
  // that the button was enabled.
  static void Click(TPreviewPlayer& player, const char* name) { player.findChild<QAbstractButton*>(name)->click(); }

private slots:
  // Runs before each test function and each data row, so fixed names such as twelve.gif do not
  // clash between tests. The players are locals of the tests and are gone before cleanup removes
  // the folder.
  void init() { FDir = std::make_unique<testsupport::TTempDir>(); }
  void cleanup() { FDir.reset(); }

  void emptyPaneShowsNothing() {
    TPreviewPlayer player;
    QCOMPARE(player.FrameText(), QStringLiteral("0 / 0"));
    QVERIFY((Buttons(player) == TButtons{false, false, false, false}));
    QVERIFY(player.Picture().isNull());
  }

  void countsUpAndStopsOnTheLastFrameWithoutLooping() {
    const std::string file = MakeGif("twelve.gif", LayeredAnimation(12, 2));
    TPreviewPlayer player;
    // The loop setting is a function the player calls, not a stored value.
    player.SetLoopSetting([] { return false; });
    std::vector<int> counted;
    connect(&player, &TPreviewPlayer::FrameChanged, [&](int index, int) { counted.push_back(index); });
    player.LoadPreviewFile(file);
    // Nothing is counted before the animation shows its first frame.
    QCOMPARE(player.FrameText(), QStringLiteral("0 / 12"));
    QVERIFY(player.Playing());
    QVERIFY((Buttons(player) == TButtons{false, true, false, false}));
    QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 10000);

    // Compares the first 13 reports: -1 from the load, then the twelve frames. The minimum keeps
    // the range inside the vector when fewer came; later reports are left out.
    std::vector<int> pass(counted.begin(), counted.begin() + std::min<size_t>(counted.size(), 13));
    std::vector<int> expected{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QCOMPARE(pass, expected);
    QCOMPARE(player.FrameIndex(), 11);
    QCOMPARE(player.FrameText(), QStringLiteral("12 / 12"));
    QVERIFY((Buttons(player) == TButtons{true, false, true, true}));
    const QString diff = EngineFrameDifference(player.Picture(), file, 11);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Stopped means stopped: no frame comes later.
    const size_t seen = counted.size();
    // Five times the 20 ms frame delay, long enough for an animation still running to report
    // another frame.
    QTest::qWait(100);
    QCOMPARE(counted.size(), seen);
  }

  void loopingStartsTheCountOver() {
    const std::string file = MakeGif("five.gif", LayeredAnimation(5, 2));
    TPreviewPlayer player;
    player.SetLoopSetting([] { return true; });
    std::vector<QString> texts;
    connect(&player, &TPreviewPlayer::FrameChanged, [&] { texts.push_back(player.FrameText()); });
    QSignalSpy passes(&player, &TPreviewPlayer::PassEnded);
    player.LoadPreviewFile(file);
    // Two ended passes show that the animation went round again after the first.
    QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 2, 10000);
    QVERIFY(player.Playing());
    const auto last = std::find(texts.begin(), texts.end(), QStringLiteral("5 / 5"));
    // Makes sure there is an entry after the first "5 / 5" before it is read. That entry must be
    // "1 / 5": the count starts over without going back through "0 / 5".
    QVERIFY(last != texts.end() && last + 1 != texts.end());
    QCOMPARE(*(last + 1), QStringLiteral("1 / 5"));
  }

  // Every frame seen while playing, and every frame reached by stepping, is the engine's.
  void pausedAndSteppedFramesAreTheEnginesFrames_data() {
    QTest::addColumn<QString>("file");
    // An empty name stands for the made GIF. It cannot be written here, because data functions run
    // before init has created the folder.
    QTest::newRow("layered") << QString();
    const std::string corpus = testsupport::CorpusDir().empty() ? std::string() : testsupport::CorpusDir() + "/";
    for (const char* name : {"gdk-pixbuf-tests_dispose-restore-previous.gif", "dokuwiki_throbber.gif",
                             "pillow_dispose_bgnd_transparency.gif", "calipers-gif_500x308.gif"}) {
      // Corpus files that are absent add no row, and the layered GIF is then tested alone.
      if (!corpus.empty() && std::filesystem::exists(corpus + name)) QTest::newRow(name) << QString::fromStdString(corpus + name);
    }
  }
  void pausedAndSteppedFramesAreTheEnginesFrames() {
    QFETCH(QString, file);
    const std::string gif = file.isEmpty() ? MakeGif("layered.gif", LayeredAnimation(9, 2)) : file.toStdString();
    TPreviewPlayer player;
    player.SetLoopSetting([] { return false; });
    std::map<int, QImage> played;
    connect(&player, &TPreviewPlayer::FrameChanged, [&](int index, int) {
      // Leaves out the -1 sent on loading and frames reported once playing has stopped. emplace
      // keeps the first picture for an index.
      if (player.Playing() && index >= 0) played.emplace(index, player.Picture());
    });
    player.LoadPreviewFile(gif);
    const int count = player.FrameCount();
    // Stepping forward from the first frame at the end needs a second one.
    QVERIFY(count > 1);
    QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 20000);
    // A frame skipped during play would leave the map smaller than the count.
    QCOMPARE(static_cast<int>(played.size()), count);
    for (const auto& [index, picture] : played) {
      const QString diff = EngineFrameDifference(picture, gif, index);
      QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("playing frame %1: ").arg(index) + diff));
    }
    // Stepping back from the last frame to the first, then once more, which changes nothing.
    for (int index = count - 1; index >= 0; --index) {
      QCOMPARE(player.FrameIndex(), index);
      QCOMPARE(player.FrameText(), QStringLiteral("%1 / %2").arg(index + 1).arg(count));
      const QString diff = EngineFrameDifference(player.Picture(), gif, index);
      QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("paused frame %1: ").arg(index) + diff));
      Click(player, "btnPriorFrame");
    }
    QCOMPARE(player.FrameIndex(), 0);
    Click(player, "btnNextFrame");
    QCOMPARE(player.FrameIndex(), 1);
    QVERIFY(EngineFrameDifference(player.Picture(), gif, 1).isEmpty());
  }

  void pauseHoldsTheCountedFrame() {
    const std::string file = MakeGif("twelve.gif", LayeredAnimation(12, 3));
    TPreviewPlayer player;
    player.SetLoopSetting([] { return true; });
    QImage playing;
    connect(&player, &TPreviewPlayer::FrameChanged, [&](int index, int) {
      // Index 4 is the fifth frame, hence "5 / 12" below. The Playing() test keeps reports made
      // after the pause from taking a new picture.
      if (index == 4 && player.Playing()) {
        // Taken before Pause, so the comparison below shows that pausing leaves the picture
        // unchanged.
        playing = player.Picture();
        player.Pause();
      }
    });
    player.LoadPreviewFile(file);
    QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 10000);
    QCOMPARE(player.FrameText(), QStringLiteral("5 / 12"));
    QCOMPARE(player.Picture(), playing);
    QVERIFY((Buttons(player) == TButtons{true, false, true, true}));
    Click(player, "btnNextFrame");
    QCOMPARE(player.FrameText(), QStringLiteral("6 / 12"));
    QVERIFY(EngineFrameDifference(player.Picture(), file, 5).isEmpty());
    // At the last frame Next changes nothing.
    for (int i = 0; i < 8; ++i) Click(player, "btnNextFrame");
    // The eight clicks start from frame 6: six reach frame 12 and the last two press Next at the
    // end.
    QCOMPARE(player.FrameText(), QStringLiteral("12 / 12"));
    QVERIFY(EngineFrameDifference(player.Picture(), file, 11).isEmpty());
    // Play counts from the first frame again.
    Click(player, "btnPlay");
    QVERIFY(player.Playing());
    // Right after Play no frame has been shown yet, so the index is -1 until the event loop runs.
    QCOMPARE(player.FrameIndex(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(player.FrameIndex() >= 0, true, 5000);
    QVERIFY((Buttons(player) == TButtons{false, true, false, false}));
  }

  void emptyFramesAreNeverCounted() {
    // A, an empty frame, then B and C: three frames to show, the empty one skipped.
    TGifLayout design;
    design.Width = 12;
    design.Height = 10;
    design.GlobalPalette = testsupport::TestPalette(8);
    // The second image has zero width and height. It is in the file, yet the counter below says
    // three frames.
    design.Frames = {testsupport::SolidFrame(0, 0, 12, 10, 2, 2), testsupport::SolidFrame(0, 0, 0, 0, 3, 2),
                     testsupport::SolidFrame(2, 2, 4, 4, 4, 2), testsupport::SolidFrame(6, 4, 4, 4, 5, 2)};
    const std::string file = MakeGif("gap.gif", design);
    TPreviewPlayer player;
    player.SetLoopSetting([] { return false; });
    player.LoadPreviewFile(file);
    QCOMPARE(player.FrameText(), QStringLiteral("0 / 3"));
    QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 10000);
    QCOMPARE(player.FrameText(), QStringLiteral("3 / 3"));
    Click(player, "btnPriorFrame");
    QCOMPARE(player.FrameText(), QStringLiteral("2 / 3"));
    // Counted frame 1 is image 2 of the file, the one after the empty image.
    const QString diff = EngineFrameDifference(player.Picture(), file, 1);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
  }

  // An end of pass that is still queued when the pane moves on must not stop what plays now.
  void endOfPassForAnEarlierAnimationIsDropped_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("another file loaded") << 0;
    QTest::newRow("paused and played again") << 1;
  }
  void endOfPassForAnEarlierAnimationIsDropped() {
    QFETCH(int, action);
    // The first pass of the short GIF ends after 0.64 s.
    // The last frame is long, so a pass started again is still playing when the test looks.
    TGifLayout shortDesign = LayeredAnimation(3, 2);
    // The first two frames take 0.04 s together and the last 0.6 s, so a replayed pass spends
    // nearly all its time on the last frame.
    shortDesign.Frames.back().DelayCs = 60;
    const std::string shortGif = MakeGif("short.gif", shortDesign);
    // Twelve frames of 0.2 s, so a pass lasts 2.4 s and is far from its end when checked.
    const std::string longGif = MakeGif("long.gif", LayeredAnimation(12, 20));
    TPreviewPlayer player;
    player.SetLoopSetting([] { return false; });
    bool moved = false;
    connect(&player, &TPreviewPlayer::PassEnded, [&] {
      // A replayed pass ends too, and must not set off the action a second time.
      if (moved) return;
      moved = true;  // the stop for this pass is queued now
      if (action == 0) {
        player.LoadPreviewFile(longGif);
      } else {
        player.Pause();
        player.Play();
      }
    });
    player.LoadPreviewFile(shortGif);
    QTRY_VERIFY_WITH_TIMEOUT(moved, 10000);
    // The queued stop is handled now, not after a while in which the new pass could end.
    QCoreApplication::sendPostedEvents();
    QVERIFY(player.Playing());
    QCOMPARE(player.FrameCount(), action == 0 ? 12 : 3);
    // Not asked of the replay, which may already be on its long last frame by now.
    QVERIFY(player.FrameIndex() < player.FrameCount() - 1 || action == 1);
    QVERIFY((Buttons(player) == TButtons{false, true, false, false}));
  }

  void stillPicturesHaveNoPlayer_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("BMP") << int(framvex::gitBMP);
    QTest::newRow("JPEG") << int(framvex::gitJPEG);
    QTest::newRow("PNG") << int(framvex::gitPNG);
  }
  void stillPicturesHaveNoPlayer() {
    QFETCH(int, kind);
    framvex::TBitmap picture(40, 30, framvex::TPixelFormat::pf32bit);
    picture.Fill(framvex::RGBColor(200, 40, 40));
    // Colours just the top left quarter, so a flipped or shifted picture would fail the
    // comparison.
    picture.FillRect(0, 0, 20, 15, framvex::RGBColor(20, 200, 60));
    // The name has no extension, so the kind of picture cannot be taken from one.
    const std::string file = FDir->File("still" + std::to_string(kind));
    framvex::SaveGPImage(picture, file, static_cast<framvex::TGPImageType>(kind), 100);
    TPreviewPlayer player;
    // A GIF first, so that the still replaces a running animation.
    player.LoadPreviewFile(MakeGif("anim.gif", LayeredAnimation(4, 2)));
    player.LoadPreviewFile(file);
    QCOMPARE(player.FrameText(), QStringLiteral("1 / 1"));
    QVERIFY(!player.Playing());
    QVERIFY((Buttons(player) == TButtons{false, false, false, false}));
    QCOMPARE(player.Picture().size(), QSize(40, 30));
    QCOMPARE(player.PanelColor(), QColor(Qt::black));
    // Three of the earlier GIF's 20 ms delays: were it still running, it would change the frame
    // text by now.
    QTest::qWait(60);
    QCOMPARE(player.FrameText(), QStringLiteral("1 / 1"));
    // JPEG is lossy, so its pixels need not come back exactly; its size alone is checked.
    if (kind != framvex::gitJPEG) QVERIFY(Difference(player.Picture(), picture).isEmpty());
  }

  void oneFrameGifCountsOneOfOne() {
    TGifLayout design = LayeredAnimation(1, 2);
    TPreviewPlayer player;
    player.SetLoopSetting([] { return false; });
    player.LoadPreviewFile(MakeGif("one.gif", design));
    // A longer GIF says "0 / n" at this point, but a single frame is counted as soon as it is
    // loaded.
    QCOMPARE(player.FrameText(), QStringLiteral("1 / 1"));
    QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 5000);
    QCOMPARE(player.FrameText(), QStringLiteral("1 / 1"));
    // The buttons are those of any stopped GIF, even with one frame, whereas a still has them all
    // disabled.
    QVERIFY((Buttons(player) == TButtons{true, false, true, true}));
  }

  void clearingEmptiesThePane() {
    TPreviewPlayer player;
    player.SetLoopSetting([] { return true; });
    player.LoadPreviewFile(MakeGif("anim.gif", LayeredAnimation(6, 2)));
    // Waits for a counted frame, so that the clearing meets an animation that is really running.
    QTRY_VERIFY_WITH_TIMEOUT(player.FrameIndex() >= 0, 5000);
    player.ClearPreview();
    QTest::qWait(80);
    QCOMPARE(player.FrameText(), QStringLiteral("0 / 0"));
    QVERIFY(player.Picture().isNull());
    QVERIFY(!player.Playing());
    QVERIFY((Buttons(player) == TButtons{false, false, false, false}));
  }

  void brokenFileRaisesAndLeavesThePaneEmpty() {
    const std::string file = FDir->File("broken.gif");
    // The signature followed by two of the seven bytes of the logical screen descriptor, so
    // reading fails inside the header.
    testsupport::WriteFileBytes(file, {'G', 'I', 'F', '8', '9', 'a', 1, 0});
    TPreviewPlayer player;
    // Gives the pane something to lose: a failed load must clear the earlier animation too.
    player.LoadPreviewFile(MakeGif("anim.gif", LayeredAnimation(3, 2)));
    TGSTask task;
    task.InputFile = file;
    task.SourceKind = framvex::ikGIF;
    // The task claims three frames, yet the pane must say "0 / 0" once loading has thrown.
    task.FrameCount = 3;
    QVERIFY_THROWS_EXCEPTION(std::exception, player.LoadPreview(task));
    QCOMPARE(player.FrameText(), QStringLiteral("0 / 0"));
    QVERIFY(!player.Playing());
    QVERIFY(player.Picture().isNull());
  }

  void pictureIsFittedAndCentred_data() {
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<QSize>("gif");
    QTest::addColumn<QRect>("expected");
    // The panel is the pane less 24 above and 48 below; the picture fits 2 and 4 pixels inside.
    QTest::newRow("small stays as it is") << QSize(333, 281) << QSize(100, 50) << QRect(116, 79, 100, 50);
    // The panel is 333 by 281 - 24 - 48 = 209, which leaves 331 by 205 for the picture. Height
    // decides: 205 / 300 of 400 gives a width of 273, placed at (333 - 273) / 2 = 30 and (209 -
    // 205) / 2 = 2.
    QTest::newRow("large shrinks") << QSize(333, 281) << QSize(400, 300) << QRect(30, 2, 273, 205);
    // Width decides here: 331 / 662 is one half, so 100 becomes 50.
    QTest::newRow("wide shrinks to the width") << QSize(333, 281) << QSize(662, 100) << QRect(1, 79, 331, 50);
    // The panel is 500 by 328 and the picture fits unscaled. This is the row where the pane
    // changes size after loading, so the picture has to be placed again.
    QTest::newRow("larger pane") << QSize(500, 400) << QSize(400, 300) << QRect(50, 14, 400, 300);
  }
  void pictureIsFittedAndCentred() {
    QFETCH(QSize, pane);
    QFETCH(QSize, gif);
    QFETCH(QRect, expected);
    TGifLayout design;
    design.Width = gif.width();
    design.Height = gif.height();
    design.GlobalPalette = testsupport::TestPalette(4);
    design.Frames = {testsupport::SolidFrame(0, 0, gif.width(), gif.height(), 2, 2)};
    TPreviewPlayer player;
    player.resize(333, 281);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    player.LoadPreviewFile(MakeGif("fit.gif", design));
    player.resize(pane);
    // A shown window can get its new size later, so the test waits for it before measuring.
    QTRY_COMPARE(player.size(), pane);
    // The rectangle is relative to the panel, and odd gaps round down: for the small picture 333 -
    // 100 leaves 233, so x is 116.
    QCOMPARE(player.PictureRect(), expected);
    const auto* bar = player.findChild<QWidget*>("pnlPlayerCtrl");
    QCOMPARE(bar->x(), (pane.width() - bar->width()) / 2);
    // The panel ends 48 above the bottom of the pane, so the bar starts 9 below it.
    QCOMPARE(bar->y(), pane.height() - 39);
  }
};

QTEST_MAIN(PreviewPlayerTest)
#include "PreviewPlayerTest.moc"
