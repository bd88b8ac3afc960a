#!/usr/bin/env python3
"""Generates one compiler-like AVR program in three assembler dialects.

The same program is written for vantor-asm, for avra and for GNU as (with a
linker script for avr-ld), so that all three produce the same program bytes.
The program is built once as a list of abstract items whose sizes are known,
laid out here (so branch ranges and data limits are checked before anything
is written), then rendered per dialect.

Statement count = records the program makes in vantor-asm's statement table:
every label, equate, instruction and data or layout directive counts one.
"""

import argparse
import os
import random
import sys

# Image and table bounds of vantor-asm; the generator refuses to exceed them.
IMAGE_BOUND = 589824
ROM_END = 0x8FFFF
TABLE_BOUND = 300000 - 41   # the predefined register names take 41 records

DIALECTS = ("vantor", "avra", "gnu")

# I/O registers (I/O addresses); vantor-asm's classic-device rows take the
# data-space address, 20H higher.
IO_REGS = [("IO_SPL", 0x3D), ("IO_SPH", 0x3E), ("IO_SREG", 0x3F),
           ("IO_PORTB", 0x05), ("IO_DDRB", 0x04), ("IO_PINB", 0x03),
           ("IO_PORTD", 0x0B), ("IO_EEDR", 0x20), ("IO_GPIOR0", 0x1E)]
LOW_IO = [n for n, a in IO_REGS if a < 0x20]

# Data-space variables and constants used as equates in operands.
VARS = [("V_COUNT", 0x0100), ("V_STATE", 0x0110), ("V_BUF", 0x0200),
        ("V_TICK", 0x0180), ("V_FLAGS", 0x0190), ("V_HEAP", 0x0400)]
CONSTS = [("K_ONE", 1), ("K_MASK", 0x3F), ("K_LIMIT", 200), ("K_STEP", 7),
          ("K_INIT", 0xA5)]


# ---------------------------------------------------------------- operands
# ('r', n) register; ('n', value, style) number; ('sym', name, off) equate;
# ('io', name) I/O equate; ('lab', name) code label (byte address);
# ('lo', name) / ('hi', name) low / high byte of a label's byte address;
# ('pm', name) word address of a label (data words only);
# ('lit', text) literal pointer operand such as X+ or -Y;
# ('disp', 'Y' or 'Z', q) displacement operand.

def num_text(dialect, v, style):
    if style == "dec":
        return str(v)
    if style == "bin":
        return ("%sB" % format(v, "b")) if dialect == "vantor" else "0b" + format(v, "b")
    if style == "dollar":
        return "$%X" % v if dialect != "gnu" else "0x%X" % v
    # hexadecimal
    if dialect == "vantor":
        t = "%XH" % v
        return "0" + t if t[0] in "ABCDEF" else t
    return "0x%X" % v


def operand_text(dialect, op):
    kind = op[0]
    if kind == "r":
        return ("R%d" if dialect == "vantor" else "r%d") % op[1]
    if kind == "n":
        return num_text(dialect, op[1], op[2])
    if kind == "sym":
        return op[1] + ("+%d" % op[2] if op[2] else "")
    if kind in ("io", "lab", "lit"):
        return op[1]
    if kind == "disp":
        return "%s+%d" % (op[1], op[2])
    if kind == "lo":
        return {"vantor": "%s AND 0FFH", "avra": "low(%s*2)", "gnu": "lo8(%s)"}[dialect] % op[1]
    if kind == "hi":
        return {"vantor": "%s SHRB 8", "avra": "high(%s*2)", "gnu": "hi8(%s)"}[dialect] % op[1]
    if kind == "pm":
        return {"vantor": "%s SHRW 1", "avra": "%s", "gnu": "pm(%s)"}[dialect] % op[1]
    if kind == "addr":   # byte address of a label as a data word
        return {"vantor": "%s", "avra": "%s*2", "gnu": "%s"}[dialect] % op[1]
    raise ValueError(op)


# ---------------------------------------------------------------- items
SIZE4 = {"LDS", "STS", "CALL", "JMP"}
BRANCHES = {"BRNE", "BREQ", "BRCC", "BRCS", "BRSH", "BRLO", "BRLT", "BRGE",
            "BRMI", "BRPL"}


class Program:
    def __init__(self):
        self.items = []       # (kind, ...) in source order
        self.statements = 0

    def add(self, item, records=1):
        self.items.append(item)
        self.statements += records

    def ins(self, mnem, *ops, label=None):
        """An instruction; with label, the label stands on the same line."""
        self.add(("ins", mnem, ops, label), 2 if label else 1)

    def label(self, name):
        self.add(("label", name))

    def comment(self, text):
        self.add(("comment", text), 0)


def item_size(item):
    kind = item[0]
    if kind == "ins":
        return 4 if item[1] in SIZE4 else 2
    if kind == "byte":
        return len(item[1])
    if kind == "word":
        return 2 * len(item[1])
    if kind == "ascii":
        return len(item[1])
    return 0


# ---------------------------------------------------------------- generation
class Generator:
    def __init__(self, statements, seed):
        self.target = statements
        self.rng = random.Random(seed)
        self.p = Program()
        self.func_count = 0
        self.data_count = 0
        self.local = 0

    def new_local(self, f):
        self.local += 1
        return "L%d_%d" % (f, self.local)

    def reg(self, lo=0, hi=25):
        return ("r", self.rng.randint(lo, hi))

    def const(self, lo, hi):
        """A byte constant: a number in one of the notations, or an equate."""
        if self.rng.random() < 0.2 and lo == 0 and hi == 255:
            return ("sym", self.rng.choice(CONSTS)[0], 0)
        return ("n", self.rng.randint(lo, hi), self.rng.choice(("dec", "dec", "hex", "dollar")))

    # --- chunks of a function body; each returns nothing, appends to self.p
    def chunk_ldst(self, f):
        rng, p = self.rng, self.p
        ptr = rng.choice("XYZ")
        forms = [ptr, ptr + "+", "-" + ptr]
        for _ in range(rng.randint(1, 3)):
            form = rng.choice(forms)
            p.ins("LD", self.reg(), ("lit", form))
            form = rng.choice(forms)
            p.ins("ST", ("lit", form), self.reg())
        if ptr != "X":
            p.ins("LDD", self.reg(), ("disp", ptr, rng.randint(0, 63)))
            p.ins("STD", ("disp", ptr, rng.randint(0, 63)), self.reg())

    def chunk_lds(self, f):
        rng, p = self.rng, self.p
        name, _ = rng.choice(VARS)
        off = rng.randint(0, 15)
        p.ins("LDS", self.reg(16, 25), ("sym", name, off))
        if rng.random() < 0.5:
            p.ins("STS", ("n", rng.randint(0x100, 0x8FF), "hex"), self.reg(16, 25))
        else:
            p.ins("STS", ("sym", name, off + 1), self.reg(16, 25))

    def chunk_loop(self, f):
        rng, p = self.rng, self.p
        top = self.new_local(f)
        p.ins("LDI", ("r", 24), self.const(1, 255))
        p.ins("LD", ("r", rng.randint(0, 15)), ("lit", "X+"), label=top)
        for _ in range(rng.randint(0, 3)):
            self.one_arith()
        p.ins("ST", ("lit", rng.choice(("Y+", "Z+"))), ("r", rng.randint(0, 15)))
        if rng.random() < 0.5:
            p.ins("DEC", ("r", 24))
        else:
            p.ins("SUBI", ("r", 24), ("n", 1, "dec"))
        p.ins("BRNE", ("lab", top))

    def chunk_if(self, f):
        rng, p = self.rng, self.p
        skip = self.new_local(f)
        p.ins("CPI", self.reg(16, 25), self.const(0, 255))
        p.ins(rng.choice(sorted(BRANCHES)), ("lab", skip))
        for _ in range(rng.randint(1, 4)):
            self.one_arith()
        if rng.random() < 0.5:
            p.label(skip)
        else:
            p.ins("MOV", self.reg(), self.reg(), label=skip)

    def chunk_skip(self, f):
        rng, p = self.rng, self.p
        out = self.new_local(f)
        p.ins("RJMP", ("lab", out))
        for _ in range(rng.randint(1, 2)):
            self.one_arith()
        p.label(out)

    def chunk_call(self, f):
        rng, p = self.rng, self.p
        if f > 1 and rng.random() < 0.6:
            # near call: a neighbouring function, always within RCALL range
            target = f - 1 if rng.random() < 0.6 else f + 1
            p.ins("RCALL", ("lab", "F%d" % target))
        else:
            target = rng.randint(1, max(1, self.est_functions))
            p.ins("CALL", ("lab", "F%d" % target))

    def chunk_io(self, f):
        rng, p = self.rng, self.p
        name = rng.choice(IO_REGS)[0]
        if rng.random() < 0.5:
            p.ins("IN", self.reg(16, 25), ("io", name))
        else:
            p.ins("OUT", ("io", name), self.reg(16, 25))
        low = rng.choice(LOW_IO)
        p.ins(rng.choice(("SBI", "CBI", "SBIC", "SBIS")), ("io", low), ("n", rng.randint(0, 7), "dec"))
        p.ins(rng.choice(("SBRC", "SBRS")), self.reg(), ("n", rng.randint(0, 7), "dec"))
        self.one_arith()

    def chunk_lpm(self, f):
        rng, p = self.rng, self.p
        d = rng.randint(1, max(1, self.est_data))
        p.ins("LDI", ("r", 30), ("lo", "D%d" % d))
        p.ins("LDI", ("r", 31), ("hi", "D%d" % d))
        p.ins("LPM", self.reg(0, 25), ("lit", "Z+"))
        p.ins("LPM", self.reg(0, 25), ("lit", "Z"))

    def one_arith(self):
        rng, p = self.rng, self.p
        r = rng.random()
        if r < 0.30:
            p.ins(rng.choice(("ADD", "ADC", "SUB", "SBC", "AND", "OR", "EOR", "MOV",
                              "CP", "CPC", "CPSE", "MUL")), self.reg(), self.reg())
        elif r < 0.55:
            p.ins(rng.choice(("ANDI", "ORI", "SUBI", "SBCI", "CPI", "LDI", "SBR")),
                  self.reg(16, 31), self.const(0, 255))
        elif r < 0.75:
            p.ins(rng.choice(("INC", "DEC", "LSR", "ROR", "ASR", "COM", "NEG", "SWAP",
                              "LSL", "ROL", "CLR", "TST", "PUSH", "POP")), self.reg(0, 31))
        elif r < 0.85:
            p.ins(rng.choice(("ADIW", "SBIW")), ("r", rng.choice((24, 26, 28, 30))),
                  ("n", rng.randint(0, 63), "dec"))
        elif r < 0.92:
            p.ins("MOVW", ("r", 2 * rng.randint(0, 12)), ("r", 2 * rng.randint(0, 15)))
        else:
            p.ins(rng.choice(("ANDI", "ORI")), self.reg(16, 25),
                  ("n", rng.randint(0, 255), "bin"))

    def function(self, f, body_chunks):
        rng, p = self.rng, self.p
        p.comment("function %d" % f)
        if rng.random() < 0.3:
            p.ins("PUSH", ("r", 28), label="F%d" % f)
        else:
            p.label("F%d" % f)
            p.ins("PUSH", ("r", 28))
        p.ins("PUSH", ("r", 29))
        p.ins("IN", ("r", 28), ("io", "IO_SPL"))
        p.ins("IN", ("r", 29), ("io", "IO_SPH"))
        chunks = [self.chunk_ldst, self.chunk_lds, self.chunk_loop, self.chunk_if,
                  self.chunk_skip, self.chunk_call, self.chunk_io, self.chunk_lpm]
        weights = [3, 3, 2, 3, 1, 3, 1, 1]
        for _ in range(body_chunks):
            rng.choices(chunks, weights)[0](f)
        p.ins("POP", ("r", 29))
        p.ins("POP", ("r", 28))
        p.ins("RET")

    def data_block(self):
        rng, p = self.rng, self.p
        self.data_count += 1
        p.label("D%d" % self.data_count)
        for _ in range(rng.randint(2, 6)):
            r = rng.random()
            if r < 0.4:
                # .BYTE holds at most four items; even counts keep code word-aligned
                k = rng.choice((2, 4))
                vals = [self.const(0, 255) for _ in range(k)]
                p.add(("byte", vals))
            elif r < 0.7:
                k = rng.randint(1, 2)
                vals = [("n", rng.randint(0, 0xFFFF), rng.choice(("dec", "hex", "dollar")))
                        for _ in range(k)]
                p.add(("word", vals))
            else:
                n = 2 * rng.randint(1, 12)
                alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:!?-+=*#"
                p.add(("ascii", "".join(rng.choice(alphabet) for _ in range(n))))

    def pointer_table(self, upto):
        """Function pointers to earlier functions, all below 64 KiB."""
        p = self.p
        p.label("FTAB")
        for k in range(1, min(upto, 9)):
            p.add(("word", [("pm", "F%d" % k)]))
        p.add(("word", [("addr", "F1"), ("addr", "F2")]))

    def header(self):
        p = self.p
        p.comment("generated compiler-like program")
        p.add(("romend",), 0)
        for name, v in CONSTS:
            p.add(("equ", name, ("n", v, "hex")))
        for name, v in VARS:
            p.add(("equ", name, ("n", v, "hex")))
        for name, a in IO_REGS:
            p.add(("equ", name, ("io", a)))
        p.add(("org", 0))
        p.ins("JMP", ("lab", "MAIN"))
        for k in range(1, 8):
            p.ins("JMP", ("lab", "F%d" % k))

    def tiny(self):
        """A few-statement program: start-up cost only."""
        p = self.p
        p.add(("romend",), 0)
        p.add(("org", 0))
        p.label("MAIN")
        while p.statements < self.target - 1:
            p.ins("LDI", ("r", 16 + p.statements % 8), ("n", p.statements, "dec"))
        p.ins("RJMP", ("lab", "MAIN"))

    def generate(self):
        if self.target < 500:
            self.tiny()
            return self.p
        # estimates decide the range of far call and table references
        per_func = 34
        self.est_functions = max(8, int(self.target / per_func * 0.97))
        self.est_data = max(1, self.est_functions // 6)
        self.header()
        p = self.p
        orgs_at = {self.est_functions // 3, (2 * self.est_functions) // 3}
        reserve = 40
        f = 0
        while True:
            nxt = f + 1
            if p.statements + 70 > self.target - reserve and nxt > 8:
                break
            f = nxt
            self.func_count = f
            if f in orgs_at and f > 9:
                # a gap to the next 256-byte boundary plus 64 bytes, as a fixed
                # origin would leave it
                p.add(("org_gap", 0x100, 0x40))
            self.function(f, self.rng.randint(4, 8))
            if f % 6 == 0 and self.data_count < self.est_data:
                self.data_block()
            if f == 20:
                self.pointer_table(f)
        # every referenced function and table must exist
        last_body = f
        while f < max(self.est_functions, last_body + 1):
            f += 1
            p.ins("RET", label="F%d" % f)
        while self.data_count < self.est_data:
            self.data_count += 1
            p.label("D%d" % self.data_count)
            p.add(("word", [("n", self.data_count, "dec")]))
        if self.func_count < 20:
            self.pointer_table(min(f, 9))
        # MAIN fills the remaining statements exactly
        p.comment("main")
        p.label("MAIN")
        p.ins("LDI", ("r", 16), ("n", 0xFF, "hex"))
        p.ins("OUT", ("io", "IO_SPL"), ("r", 16))
        k = 0
        while p.statements < self.target - 1:
            k += 1
            if k % 3 == 0:
                p.ins("CALL", ("lab", "F%d" % (1 + k % max(1, f))))
            else:
                p.ins("RCALL", ("lab", "F%d" % f))
        p.ins("RJMP", ("lab", "MAIN"))
        return p


# ---------------------------------------------------------------- layout
def layout(p):
    """Addresses of every label, the origins resolved; checks the bounds."""
    addr = 0
    labels = {}
    addrs = []
    written = 0
    for i, item in enumerate(p.items):
        kind = item[0]
        if kind == "org":
            addr = item[1]
        elif kind == "org_gap":
            align, extra = item[1], item[2]
            addr = (addr + align - 1) // align * align + extra
            p.items[i] = ("org", addr)
        if kind == "label":
            labels[item[1]] = addr
        if kind == "ins" and item[3]:
            labels[item[3]] = addr
        if kind in ("ins", "label"):
            assert addr % 2 == 0, "code at odd address"
        addrs.append(addr)
        size = item_size(item)
        addr += size
        written += size
    return labels, addrs, addr, written


def check(p, labels, addrs, end, written):
    for item, a in zip(p.items, addrs):
        if item[0] != "ins":
            continue
        mnem, ops = item[1], item[2]
        for op in ops:
            if op[0] in ("lab", "lo", "hi"):
                assert op[1] in labels, "undefined label " + op[1]
        if mnem in BRANCHES or mnem in ("RJMP", "RCALL"):
            off = labels[ops[0][1]] - (a + 2)
            lim = 128 if mnem in BRANCHES else 4096
            assert -lim <= off < lim, "%s out of range at %X" % (mnem, a)
    for item in p.items:
        if item[0] == "word":
            for op in item[1]:
                if op[0] in ("pm", "addr"):
                    assert labels[op[1]] < 0x10000, "data word beyond 64 KiB"
    assert written <= IMAGE_BOUND, "image of %d bytes exceeds %d" % (written, IMAGE_BOUND)
    assert end <= ROM_END + 1, "code ends beyond the ROM end"
    assert p.statements <= TABLE_BOUND, "too many statements"


# ---------------------------------------------------------------- rendering
def render(p, dialect):
    out = []
    section = 0
    sections = []          # (name, address) for the GNU linker script
    tab = "\t"
    for item in p.items:
        kind = item[0]
        if kind == "comment":
            out.append("; " + item[1])
        elif kind == "romend":
            if dialect == "vantor":
                out.append(tab + ".ROMEND %s" % num_text("vantor", ROM_END, "hex"))
        elif kind == "equ":
            name, op = item[1], item[2]
            if op[0] == "io":
                v = op[1] + (0x20 if dialect == "vantor" else 0)
                val = num_text(dialect, v, "hex")
            else:
                val = operand_text(dialect, op)
            out.append({"vantor": "%s .EQU %s" % (name, val),
                        "avra": ".equ %s = %s" % (name, val),
                        "gnu": ".equ %s, %s" % (name, val)}[dialect])
        elif kind == "org":
            a = item[1]
            if dialect == "vantor":
                out.append(tab + ".ORG %s" % num_text("vantor", a, "hex"))
            elif dialect == "avra":
                out.append(".org 0x%X" % (a // 2))
            else:
                name = ".text" if section == 0 else ".org%d" % section
                sections.append((name, a))
                out.append(tab + (".text" if section == 0
                                  else '.section %s,"ax",@progbits' % name))
                section += 1
        elif kind == "label":
            out.append(item[1] + ":")
        elif kind == "ins":
            mnem, ops, label = item[1], item[2], item[3]
            m = mnem if dialect == "vantor" else mnem.lower()
            text = m
            if ops:
                text += (tab if dialect != "gnu" else " ") + ",".join(
                    operand_text(dialect, o) if not (dialect != "vantor" and o[0] == "lit")
                    else o[1] for o in ops)
            out.append((label + ":" if label else "") + tab + text)
        elif kind in ("byte", "word"):
            word = {"vantor": ".BYTE", "avra": ".db", "gnu": ".byte"}[dialect] if kind == "byte" \
                else {"vantor": ".WORD", "avra": ".dw", "gnu": ".word"}[dialect]
            out.append(tab + word + " " + ",".join(operand_text(dialect, o) for o in item[1]))
        elif kind == "ascii":
            word = {"vantor": ".ASCII", "avra": ".db", "gnu": ".ascii"}[dialect]
            out.append(tab + word + ' "' + item[1] + '"')
    return out, sections


def gnu_script(sections):
    lines = ["SECTIONS", "{"]
    for name, a in sections:
        lines.append("  %s 0x%X : { *(%s) }" % (name, a, name))
    lines.append("}")
    return lines


def write_lines(path, lines, crlf=False):
    with open(path, "w", newline="\r\n" if crlf else "\n") as fh:
        fh.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--statements", type=int, required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True,
                    help="path prefix: writes PREFIX.asm, PREFIX.avra.asm, PREFIX.s and PREFIX.ld (GNU linker script)")
    args = ap.parse_args()
    if not 3 <= args.statements <= TABLE_BOUND:
        sys.exit("statements must be 3..%d" % TABLE_BOUND)
    p = Generator(args.statements, args.seed).generate()
    assert p.statements == args.statements, "made %d statements" % p.statements
    labels, addrs, end, written = layout(p)
    check(p, labels, addrs, end, written)
    d = os.path.dirname(args.out)
    if d:
        os.makedirs(d, exist_ok=True)
    vantor, _ = render(p, "vantor")
    avra, _ = render(p, "avra")
    gnu, sections = render(p, "gnu")
    write_lines(args.out + ".asm", vantor, crlf=True)
    write_lines(args.out + ".avra.asm", avra)
    write_lines(args.out + ".s", gnu)
    write_lines(args.out + ".ld", gnu_script(sections))
    print("statements=%d lines=%d bytes=%d end=0x%X" % (p.statements, len(vantor), written, end))


if __name__ == "__main__":
    main()
