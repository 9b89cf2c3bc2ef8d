#!/usr/bin/env python3
"""Writes the chat window's portrait controllers, assets/Animator/Portrait/Chat_Princess_<X>.xml.

One controller per speaker: an idle loop, and a looping state per face that a trigger of the
face's name enters from anywhere (the dialogue sets it when a line shows that face). Every
speaker gets all five faces, since hints may show any princess with any face.
Run from the repository root; the files are committed and checked by tests/story.
"""
from pathlib import Path

LETTERS = "ABCDEFGHIJKL"
FACES = ["Basic", "Happy", "Angry", "Sad", "Shy"]


def controller(letter: str) -> str:
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        f"<!-- Chat portrait of princess {letter}: written by tools/make_chat_portrait_animators.py. -->",
        '<AnimatorController default="Idle">',
        '  <State name="Idle" length="2" loop="true"/>',
    ]
    lines += [f'  <State name="{face}" length="2" loop="true"/>' for face in FACES]
    lines += [f'  <Trigger name="{face}" from="Any" to="{face}"/>' for face in FACES]
    lines.append("</AnimatorController>")
    return "\n".join(lines) + "\n"


def main() -> None:
    out = Path("assets/Animator/Portrait")
    out.mkdir(parents=True, exist_ok=True)
    for letter in LETTERS:
        (out / f"Chat_Princess_{letter}.xml").write_text(controller(letter), encoding="utf-8")


if __name__ == "__main__":
    main()
