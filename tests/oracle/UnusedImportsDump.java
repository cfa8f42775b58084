// UnusedImportsDump: parses Java files with the JDK's own compiler front end
// and prints, per file, the names that unused-import removal collects and
// the imports it finds unused, for comparison with ours
// (tests/format/imports/RemoveUnusedImportsOracleTest.cpp). Per file:
//   F <path>
//   E                       when the file has parse errors (nothing else)
//   N <name> ...            names of identifiers in code, sorted
//   J <name> ...            names used by documentation-comment references
//   U <position> ...        start positions of the unused imports
//
// Usage: java --add-exports jdk.compiler/com.sun.tools.javac.tree=ALL-UNNAMED
//             UnusedImportsDump.java @LISTFILE

import com.sun.source.doctree.DocCommentTree;
import com.sun.source.doctree.ReferenceTree;
import com.sun.source.tree.*;
import com.sun.source.util.*;
import com.sun.tools.javac.tree.DCTree;
import com.sun.tools.javac.tree.JCTree;
import java.io.*;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.util.*;
import javax.tools.*;

public class UnusedImportsDump {
  public static void main(String[] args) throws IOException {
    List<String> files = new ArrayList<>();
    for (String a : args) {
      if (a.startsWith("@")) files.addAll(Files.readAllLines(Paths.get(a.substring(1))));
      else files.add(a);
    }
    PrintStream out = new PrintStream(new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 16), false, "UTF-8");
    JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
    StandardJavaFileManager fileManager = compiler.getStandardFileManager(null, null, StandardCharsets.UTF_8);
    for (String f : files) {
      if (f.isEmpty()) continue;
      String text = new String(Files.readAllBytes(Paths.get(f)), StandardCharsets.UTF_8);
      out.println("F " + f);
      dump(compiler, fileManager, text, out);
    }
    out.flush();
  }

  static void dump(JavaCompiler compiler, JavaFileManager fileManager, String text, PrintStream out) throws IOException {
    DiagnosticCollector<JavaFileObject> diagnostics = new DiagnosticCollector<>();
    JavaFileObject source = new SimpleJavaFileObject(URI.create("source"), JavaFileObject.Kind.SOURCE) {
      @Override
      public CharSequence getCharContent(boolean ignoreEncodingErrors) {
        return text;
      }
    };
    JavacTask task = (JavacTask) compiler.getTask(null, fileManager, diagnostics,
        List.of("--enable-preview", "--source", "25", "-proc:none", "-XDallowStringFolding=false"), null, List.of(source));
    CompilationUnitTree unit = task.parse().iterator().next();
    for (Diagnostic<?> d : diagnostics.getDiagnostics()) {
      if (d.getKind() == Diagnostic.Kind.ERROR && !d.getCode().equals("compiler.err.invalid.meth.decl.ret.type.req")) {
        out.println("E");
        return;
      }
    }
    DocTrees docTrees = DocTrees.instance(task);
    Set<String> used = new TreeSet<>();
    Set<String> javadoc = new TreeSet<>();
    TreeScanner<Void, Void> references = new TreeScanner<>() {
      @Override
      public Void visitIdentifier(IdentifierTree node, Void unused) {
        javadoc.add(node.getName().toString());
        return null;
      }
    };
    DocTreeScanner<Void, Void> docScanner = new DocTreeScanner<>() {
      @Override
      public Void visitReference(ReferenceTree node, Void unused) {
        DCTree.DCReference ref = (DCTree.DCReference) node;
        if (ref.qualifierExpression != null) references.scan(ref.qualifierExpression, null);
        if (ref.paramTypes != null) {
          for (JCTree t : ref.paramTypes) references.scan(t, null);
        }
        return null;
      }
    };
    new TreePathScanner<Void, Void>() {
      @Override
      public Void scan(Tree tree, Void unused) {
        if (tree == null) return null;
        // The comment of the node whose children are walked, the unit's
        // included.
        if (getCurrentPath() != null) {
          DocCommentTree doc = docTrees.getDocCommentTree(getCurrentPath());
          if (doc != null) docScanner.scan(doc, null);
        }
        return super.scan(tree, unused);
      }

      @Override
      public Void visitImport(ImportTree node, Void unused) {
        return null;
      }

      @Override
      public Void visitIdentifier(IdentifierTree node, Void unused) {
        used.add(node.getName().toString());
        return null;
      }
    }.scan(new TreePath(unit), null);
    out.println("N " + String.join(" ", used));
    out.println("J " + String.join(" ", javadoc));
    String pkg = unit.getPackageName() == null ? null : unit.getPackageName().toString();
    StringBuilder unusedImports = new StringBuilder("U");
    SourcePositions positions = docTrees.getSourcePositions();
    for (ImportTree imp : unit.getImports()) {
      if (imp.isModule()) continue;
      MemberSelectTree name = (MemberSelectTree) imp.getQualifiedIdentifier();
      String simple = name.getIdentifier().toString();
      String qualifier = name.getExpression().toString();
      boolean onDemand = simple.equals("*");
      boolean isUsed = used.contains(simple) || javadoc.contains(simple);
      boolean unused;
      if (qualifier.equals("java.lang")) unused = onDemand || !isUsed;
      else if (qualifier.equals(pkg)) unused = true;
      else if (onDemand) unused = false;
      else unused = !isUsed;
      if (unused) unusedImports.append(' ').append(positions.getStartPosition(unit, imp));
    }
    out.println(unusedImports);
  }
}
