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
enum E { /** d */ @A A, @B /** e */ B }
@interface A { /** d */ @B int x(); @C /** e */ int y(); }
class C</** d */ T, @A /** e */ U> {}
class C { void f() { @A /** d */ int x; /** e */ @A int y; /** f */ final var z = 1; } }
class C { void f() { switch (x) { case /** d */ 1 -> {} } } }
enum E { A { /** d */ int x; } }
class C { /** a */ /* b */ // c
 int x; }
class C { /** d */ @A C() {} @A /** e */ <T> C(T t) {} }
class C { int x = new Object() { /** d */ int y; }.hashCode(); }
record R(@A /** d */ int x) { /** e */ static { } }
interface I { /** d */ private static void f() {} /** e */ abstract void g(); }
class C { /** d */ static class N {} /** e */ static @A interface J {} }
class C { void f() { for (/** d */ @A final int i : xs) {} } }
class C { void f() { Runnable r = () -> { /** d */ int y; }; } }
class C { void f(@A /** d */ int x) {} }
class C { /** d */
}
enum E { A, B; /** d */ }
