/*
 * Plays tween sequences in a small world stepped frame by frame, then compares the driven
 * transforms, and the order in which callbacks wrote to a shared log, with values worked out by
 * hand. A step is 1/60 s, so 15 frames are a quarter second and the frame counts of a test add up
 * to a position on the sequence's time line. Linear easing is set wherever a value is read midway,
 * so that half the time means half the way.
 */
#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace dd {
namespace {

using testing_tween::ExpectVec;

class TweenSequenceTest : public testing_tween::TweenFixture {
 protected:
  // The callback keeps the pointer, not a copy of the text, so pass a string literal or something
  // else that outlives the sequence.
  std::function<void()> Note(const char* what) {
    return [this, what] { log.push_back(what); };
  }
};

TEST_F(TweenSequenceTest, ThreeAppendedTweensWithOneJoined) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  Transform& c = Make("c");
  Transform& d = Make("d");
  // On the time line a takes 0 to 0.5 s, b 0.5 to 1, c 1 to 1.5, and d starts with c at 1 and ends
  // at 1.25. c has no start callback, so the log never names it.
  TweenSequence s =
      tweens.NewSequence()
          .Append(tweens.Scale(a, 2.0f, 0.5f).SetEase(Ease::Linear).OnStart(Note("a")))
          .Append(tweens.MoveX(b, 4, 0.5f).SetEase(Ease::Linear).OnStart(Note("b")))
          .Append(tweens.MoveY(c, 3, 0.5f).SetEase(Ease::Linear))
          .Join(tweens.MoveZ(d, 2, 0.25f).SetEase(Ease::Linear).OnStart(Note("d")))
          .OnComplete(Note("done"));
  Frames(15);
  EXPECT_NEAR(a.localScale().x, 1.5f, 1e-4f);
  EXPECT_EQ(b.position().x, 0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  // Moved before its turn: the second tween starts from here when the sequence reaches it.
  Frames(5);
  b.SetPosition({1, 0, 0});
  // Frame 45 is 0.75 s, halfway through b's turn, and halfway from 1 to 4 is 2.5; a start read
  // when the tween was made would give 2.
  Frames(25);
  EXPECT_EQ(a.localScale().x, 2.0f);
  EXPECT_NEAR(b.position().x, 2.5f, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  Frames(30);
  EXPECT_EQ(b.position().x, 4.0f);
  EXPECT_NEAR(c.position().y, 1.5f, 1e-3f);
  EXPECT_EQ(d.position().z, 2.0f);  // joined with the third, and half as long
  EXPECT_TRUE(s.IsActive());
  Frames(15);
  EXPECT_EQ(c.position().y, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d", "done"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, IntervalsInsertsAndCallbacksKeepTheirTimes) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  // The interval moves a to 0.25 to 0.5 s, while Insert puts b at 0 whatever was appended before.
  // The whole lasts 0.5 s, and an inserted callback fires by its time, not by its place in the
  // chain.
  tweens.NewSequence()
      .InsertCallback(0, Note("zero"))
      .AppendInterval(0.25f)
      .Append(tweens.MoveX(a, 1, 0.25f).SetEase(Ease::Linear))
      .AppendCallback(Note("after a"))
      .Insert(0, tweens.MoveY(b, 1, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.1f, Note("at 0.1"))
      .OnComplete(Note("done"));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
  Frames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "at 0.1"}));
  EXPECT_NEAR(b.position().y, 0.2f, 1e-3f);
  EXPECT_EQ(a.position().x, 0.0f);
  Frames(24);
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(b.position().y, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "at 0.1", "after a", "done"}));
}

TEST_F(TweenSequenceTest, RestartLoopsRewindAndYoyoLoopsPlayBackwards) {
  Transform& button = Make("button");
  Transform& runner = Make("runner");
  int bounces = 0;
  // The bounce of a button: down to 0.9 and back to 1, twice.
  tweens.NewSequence()
      .Append(tweens.Scale(button, 0.9f, 0.1f).SetEase(Ease::Linear))
      .Append(tweens.Scale(button, 1.0f, 0.1f).SetEase(Ease::Linear))
      .SetLoops(2)
      .OnStepComplete([&] { ++bounces; });
  // One pass lasts 1 s, so at 1.25 s the yoyo has run back to 0.75 s on the time line, where the
  // second tween is halfway from 1 to 3.
  tweens.NewSequence()
      .Append(tweens.MoveX(runner, 1, 0.5f).SetEase(Ease::Linear))
      .Append(tweens.MoveX(runner, 3, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  Frames(3);
  EXPECT_NEAR(button.localScale().x, 0.95f, 1e-4f);
  Frames(9);
  EXPECT_EQ(bounces, 1);
  Frames(3);
  EXPECT_NEAR(button.localScale().x, 0.95f, 1e-4f);  // the second loop starts again from 1
  Frames(9);
  EXPECT_EQ(button.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(bounces, 2);

  Frames(51);  // 1.25 s: on the way back, halfway through the second tween
  EXPECT_NEAR(runner.position().x, 2.0f, 1e-3f);
  Frames(30);  // 1.75 s: halfway back through the first
  EXPECT_NEAR(runner.position().x, 0.5f, 1e-3f);
  Frames(15);
  EXPECT_EQ(runner.position().x, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, KillingASequenceEndsEverythingInIt) {
  LogCapture capture;
  Transform& a = Make("a");
  Transform& b = Make("b");
  Tween first = tweens.MoveX(a, 1, 0.5f).SetEase(Ease::Linear);
  TweenSequence s = tweens.NewSequence()
                        .Append(first)
                        .Append(tweens.MoveX(b, 1, 0.5f).OnComplete(Note("child complete")))
                        .OnComplete(Note("complete"))
                        .OnKill(Note("kill"));
  Frames(15);
  // A tween inside belongs to its sequence: neither its handle nor its target's kill ends it.
  first.Kill();
  EXPECT_EQ(tweens.KillTweensOf(a), 0);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "ends with its sequence"), 1);
  EXPECT_TRUE(first.IsActive());
  // Ending the sequence ends its children without completing them: a stays at the 0.5 it reached
  // after 15 of its 30 frames, and b never began.
  s.Kill();
  EXPECT_FALSE(first.IsActive());
  Frames(60);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-3f);
  EXPECT_EQ(b.position().x, 0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, CompletingASequenceSetsEveryTweenInItToItsEnd) {
  Transform& t = Make();
  // Only the first tween has begun after 5 frames, yet completion brings the others to their ends
  // too: y goes from 0 by 3 to 3, and two yoyo passes take the scale to 2 and back to 1.
  TweenSequence s = tweens.NewSequence()
                        .Append(tweens.MoveX(t, 2, 0.5f))
                        .Append(tweens.MoveY(t, 3, 0.5f).SetRelative())
                        .Append(tweens.Scale(t, 2.0f, 0.5f).SetLoops(2, LoopType::Yoyo))
                        .OnComplete(Note("complete"));
  Frames(5);
  s.Kill(true);
  EXPECT_EQ(t.position(), Vec3(2, 3, 0));
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenSequenceTest, ADeadTargetInsideIsSkippedAndTheRestPlaysOn) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  tweens.NewSequence()
      .Append(tweens.MoveX(a, 1, 0.25f).OnComplete(Note("a complete")))
      .Append(tweens.MoveX(b, 1, 0.25f))
      .OnComplete(Note("complete"));
  Frames(5);
  world.Destroy(&a.gameObject());
  // Together 35 frames, about 0.58 s, enough for the full 0.5 s time line, so b arrives although
  // the first tween lost its target.
  Frames(30);
  EXPECT_EQ(b.position().x, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenSequenceTest, DelayedAndNestedSequences) {
  Transform& t = Make();
  TweenSequence inner = tweens.NewSequence()
                            .Append(tweens.MoveX(t, 1, 0.25f).SetEase(Ease::Linear))
                            .Append(tweens.MoveX(t, 0, 0.25f).SetEase(Ease::Linear));
  // Only the outer sequence is made unscaled, and the nested one still moves at a time scale of
  // zero. The delay ends at frame 30, x goes to 1 and back by frame 60, and y follows until frame
  // 90.
  tweens.NewSequence()
      .Append(inner)
      .Append(tweens.MoveY(t, 1, 0.5f).SetEase(Ease::Linear))
      .SetDelay(0.5f)
      .OnStart(Note("start"))
      .SetUnscaled();
  world.time().timeScale = 0.0f;
  Frames(29);
  EXPECT_TRUE(log.empty());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  Frames(15);
  EXPECT_NEAR(t.position().x, 1.0f, 1e-3f);
  Frames(15);
  EXPECT_EQ(t.position().x, 0.0f);
  Frames(30);
  ExpectVec(t.position(), {0, 1, 0});
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, WhatASequenceCannotTakeIsRefusedWithAWarning) {
  LogCapture capture;
  Transform& t = Make();
  Tween once = tweens.MoveX(t, 1, 0.25f);
  Tween speedy = tweens.MoveY(t, 1, 4).SetSpeedBased().SetEase(Ease::Linear);
  TweenSequence s = tweens.NewSequence().Append(once).Append(once).Append(speedy);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "in a sequence already"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "speed-based"), 1);
  Frames(1);
  // The sequence has already advanced a frame, so it takes nothing more. The refused tween then
  // has just the 15 frames below, exactly its 0.25 s.
  s.Append(tweens.MoveZ(t, 1, 0.25f));
  EXPECT_EQ(capture.Count(LogLevel::Warn, "only while it is built"), 1);
  // The refused speed-based tween plays on its own: a quarter second for a unit at 4 a second.
  Frames(15);
  EXPECT_EQ(t.position().x, 1.0f);
  EXPECT_EQ(t.position().y, 1.0f);
  EXPECT_EQ(t.position().z, 1.0f);  // the refused tween played on its own as well
}

}  // namespace
}  // namespace dd
