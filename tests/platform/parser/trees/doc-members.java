// Documentation comments of members, parameters, locals and enum constants:
// each belongs to the declaration whose first token it stands before, also
// past annotations and modifiers written before the comment.
class C { /** d */ @A /** e */ void f() {} }
enum E { @A /** d */ X, /** e */ Y(1) { /** f */ void g() {} } }
enum E { /** d */ ; /** e */ int x; }
enum E { A, /** d */ }
enum E { /** d */ A /** e */ , B }
interface I { /** d */ default void f() {} /** e */ int X = 1; /** f */ class N {} }
@interface A { /** d */ int x() default 1; /** e */ @interface B {} }
record R(/** d */ @A int x, /** e */ int... y) {}
record R(int x) { /** d */ public R { } /** e */ R(int x, int y) { this(x); } }
class C { Object o = new Object() { /** d */ void f() {} }; }
class C { /** d */ <T> C() {} /** e */ int a, b; }
class C { void f() { /** d */ record L() {} /** e */ interface I {} /** f */ enum E {} /** g */ var x = 1; } }
class C { void f() { g((/** d */ int x) -> x); for (/** e */ int i = 0;;) {} try (/** f */ var r = r0) {} catch (/** g */ E e) {} } }
class C { void f(/** d */ int x, /** e */ final int y) { /** f */ return; } }
class C /** d */ {}
class C {
  /// d
  void f() {}
  /// e
  @A
  int x;
}
class C { /** d */ void f() {} ; /** e */ ; void g() {} }
class C { void f() { switch (x) { case 1 -> { /** d */ int y; } default: /** e */ int z; } } }
class C { /** d */ public /** e */ static /** f */ void f() {} }
class C { /** d */ @A(/** e */ 1) int x; }
class C { void f() { int x = 1, /** d */ y = 2; } }
class C { /** d */ int x = 1, /** e */ y = 2; }
sealed interface I permits /** d */ A {}
class C { void f() { /** d */ f(); /** e */ if (true) {} /** f */ { } /** g */ L: ; } }
class C<T> { /** d */ class N<U> {} }
/** d */
@A
/** e */
@B
class C {}
class C { /** d */ @A @B /** e */ public int x; }
class C { /** d */ non-sealed class D {} /** e */ sealed class F {} }
